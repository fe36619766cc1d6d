// Looks for the two columns of positioning markers that run from the ends of an iSis bar across the sheet.
#pragma once

#include <opencv2/core.hpp>

#include "chart/detectioncontext.h"
#include "chart/isis/isisbar.h"
#include "chart/isis/isispositioningmarker.h"

/// Within the sheet image; empty where the bar leaves no room.
struct MarkerAreas {
    cv::Rect left;
    cv::Rect right;
};

/// From 1 to 11 mm outside each end of a bar at the top or the bottom.
MarkerAreas CalcMarkerAreas(const cv::Mat& sheet, const iSisBar& bar);

struct MarkerSearch {
    bool isDone = false;   ///< Only a bar at the top or the bottom has markers to look for.
    bool runsOff = false;  ///< In matrix mode: part of an area lies beside the scan.
    iSisMarkerColumns columns;
};

MarkerSearch ExtractPositioningMarkerList(const cv::Mat& sheet, const iSisBar& bar, const DetectionContext& context);
