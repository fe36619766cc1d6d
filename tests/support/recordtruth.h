// Holds what a recognition reports to the host against the sheet that was drawn.
#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "simulator/sheet/scanner.h"
#include "zr5sdk/types.h"

struct ReportedChart {
    ZR5_ChartLayout layout{};
    ZR5_ChartCoordinate coordinate{};
    std::vector<ZR5_PatchMeasurePoint> points;
    std::unique_ptr<JIG_PatchPositionData> record = std::make_unique<JIG_PatchPositionData>();
};

/// The worst errors, in millimetres. They are infinite when a patch is missing, out of order or misnumbered.
struct ReportErrors {
    double record = 0;      ///< Of the centres to which the head is sent.
    double points = 0;      ///< Of the measure points.
    double coordinate = 0;  ///< Of the centres that follow from the coordinate's areas.
    double sheetSize = 0;
};

std::ostream& operator<<(std::ostream& stream, const ReportErrors& errors);

/// The areas must be in the design's order, with rows and columns as the sheet was fed: `quarterTurns` clockwise.
ReportErrors CompareWithTruth(const ReportedChart& chart, const sim::Scanner& scanner, int quarterTurns = 0);
