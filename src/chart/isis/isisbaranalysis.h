// Whether a labelled area of the sheet could be the bar of an iSis chart.
#pragma once

#include <opencv2/core.hpp>

#include "chart/isis/isisbar.h"

struct iSisBarAnalysis {
    /// Both ends belong to it.
    struct Range {
        int min;
        int max;

        bool Holds(int length) const { return IsInRange(min, length, max); }
    };

    int tone = 0;          ///< The commonest grey level.
    bool isSolid = false;  ///< Apart from paper, most pixels are close to that level.
    iSisBar bar;           ///< Around those pixels, without whatever else clings to the area.
    Range widthRange{};
    Range heightRange{};

    bool IsBar() const { return isSolid && widthRange.Holds(bar.width) && heightRange.Holds(bar.height); }
};

/// Examines the sheet's pixels in `box`. `paperWhite` is the level above which a pixel is paper.
iSisBarAnalysis AnalyzeBar(const cv::Mat& sheet, const cv::Rect& box, int paperWhite);
