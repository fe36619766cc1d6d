// A core that has recognised a simulated sheet, and the truth to hold its answers against.
#pragma once

#include <gtest/gtest.h>

#include "core/cquillmarcore.h"
#include "simulator/sheet/scanner.h"
#include "support/hostchart.h"
#include "support/scratchdirectory.h"

using MeasurePoints = std::vector<ZR5_PatchMeasurePoint>;

// How far a centre may lie from the truth, in millimetres.
constexpr double kOnTheScan = 0.25;
constexpr double kByThePaperEdges = 0.5;  ///< Measure points, and whatever is placed from the definition.

/// Scans the sheet and runs RECOG_AUTO without a definition.
class RecognisedSheet {
public:
    explicit RecognisedSheet(const sim::SheetDesign& design, const sim::Placement& placement = {});

    ScratchDirectory directory;
    sim::Scanner scanner;
    cv::Mat scan;
    CQuillmarCore core;
};

/// Whether `points` are, area by area and in any order of the areas, the centres of the patches of `areas` with their
/// rows and columns.
testing::AssertionResult AreCentresOf(const MeasurePoints& points, const std::vector<sim::AreaDesign>& areas,
                                      double tolerance = kByThePaperEdges);

/// Where the planned measurement would read each patch of the matched chart.
MeasurePoints PlannedPoints(RecognisedSheet& sheet);
