// The positioning markers of an iSis chart: a diamond on either side of each row of patches.
#pragma once

#include <vector>

#include "diagnostics/algoresult.h"

/// The share by which the markers of one chart may differ in size and distance.
constexpr double kMarkerTolerance = 0.2;

/// In pixels of the sheet image.
struct iSisPositioningMarker {
    double x = 0;  ///< The middle of the area in which it was looked for.
    double y = 0;  ///< Its centroid.
    int width = 0;
    int height = 0;

    bool HasAboutSize(double usualWidth, double usualHeight) const;
};

/// The usual distance between neighbouring markers.
struct MarkerSpacing {
    double interval = 0;  ///< In pixels; 0 when there is none.
    unsigned vote = 0;    ///< How many distances agree on it.
};

/// The markers on one side of a chart.
struct iSisPositioningMarkerList {
    std::vector<iSisPositioningMarker> markers;  ///< From top to bottom.
    MarkerSpacing spacing;

    /// Writes the list to the log.
    void Print(const char* title) const;
};

struct iSisMarkerColumns {
    iSisPositioningMarkerList left;
    iSisPositioningMarkerList right;
};

/// The two markers of one row. The master is from the side that has fewer.
struct MarkerPair {
    iSisPositioningMarker master;
    iSisPositioningMarker slave;
};

struct MarkerPairing {
    std::vector<MarkerPair> pairs;  ///< From top to bottom.
    MarkerSpacing spacing;          ///< Of both sides together.

    AlgoResult Result() const { return pairs.empty() ? AlgoResult::DETECT_NO_DATA : AlgoResult::SUCCESS; }
};

MarkerPairing MakePairPosMarker(const iSisMarkerColumns& columns);
