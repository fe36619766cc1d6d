/*
 * Measures in millimetres how far a reported chart lies from the simulated sheet. Feed lists the
 * drawn patches with the numbers and places they have after the sheet's turns. HasCountsOf then
 * makes sure that the report has as many areas and patches, and only after that does
 * CompareWithTruth go through both index by index. A report with other counts or numbers gets
 * infinite errors.
 */
#include "support/recordtruth.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <tuple>
#include <utility>

namespace {

// Once std::max has taken it in, no later patch can lower it.
constexpr double kWrong = std::numeric_limits<double>::infinity();
// A double, so that the integer fields divide without truncation: 21005 gives 210.05.
constexpr double kUnitsPerMm = 100;

struct FedPatch {
    uint32_t area;
    uint32_t row;
    uint32_t col;
    cv::Point2d onPaper;  ///< Millimetres.
    cv::Point2d inCis;

    auto Key() const { return std::tuple(area, row, col); }
};

struct FedSheet {
    cv::Size2d size;
    std::vector<ZR5_AreaLayout> areas;
    std::vector<FedPatch> patches;

    void TurnClockwise() {
        for (FedPatch& patch : patches) {
            // The old column becomes the row, and the old row, counted from the far end, the
            // column: in an area of 3 rows, row 0, column 4 goes to row 4, column 2. The areas and
            // the size are swapped after the loop, as it needs the old ones.
            patch.col = areas[patch.area].rows - 1 - std::exchange(patch.row, patch.col);
            patch.onPaper = {size.height - patch.onPaper.y, patch.onPaper.x};
        }
        for (ZR5_AreaLayout& area : areas) std::swap(area.rows, area.columns);
        std::swap(size.width, size.height);
        // Turning upsets the order by row and column, and the report is compared entry by entry.
        std::ranges::sort(patches, {}, &FedPatch::Key);
    }
};

FedSheet Feed(const sim::Scanner& scanner, int quarterTurns) {
    FedSheet sheet = {scanner.Sheet().Design().size, {}, {}};
    for (const sim::AreaDesign& area : scanner.Sheet().Design().areas) {
        const cv::Vec<uint32_t, 3> counts(area.rows, area.cols, area.PatchCount());
        sheet.areas.push_back({counts[0], counts[1], counts[2]});
    }
    for (const sim::Patch& patch : scanner.Sheet().Patches()) {
        const cv::Vec<uint32_t, 3> key(patch.area, patch.row, patch.col);
        // The place in the scan comes from the place in the design, so TurnClockwise leaves inCis
        // alone.
        sheet.patches.push_back({key[0], key[1], key[2], patch.Centre(), scanner.ToCis(patch.Centre())});
    }
    for (int turn = 0; turn < quarterTurns; ++turn) sheet.TurnClockwise();
    return sheet;
}

bool HasCountsOf(const ReportedChart& chart, const FedSheet& sheet) {
    const auto isSame = [](const auto& a, const auto& b) {
        return a.rows == b.rows && a.columns == b.columns && a.patchCount == b.patchCount;
    };
    const auto hasAreas = [&](uint32_t count, const auto* areas) {
        // The count is tested first, so std::equal reads no entries beyond those reported.
        return count == sheet.areas.size() && std::equal(sheet.areas.begin(), sheet.areas.end(), areas, isSame);
    };
    const size_t count = sheet.patches.size();
    return hasAreas(chart.layout.allAreaCount, chart.layout.areaLayout) &&
           hasAreas(chart.coordinate.allAreaCount, chart.coordinate.areaLayout) &&
           hasAreas(chart.record->areaCount, chart.record->areas) && chart.layout.allPatchCount == count &&
           chart.coordinate.allPatchCount == count && chart.points.size() == count &&
           chart.record->patchCount == count && chart.record->wholeSequenceCount == count;
}

cv::Point2d CentreIn(const ZR5_AreaCoordinate& area, const FedPatch& patch) {
    // With left 1000, interval 800 and width 700, column 2 has its centre at 1000 + 1600 + 350 =
    // 2950 units, or 29.5 mm.
    return cv::Point2d(area.left + patch.col * area.intervalX + area.patchWidth / 2.0,
                       area.top + patch.row * area.intervalY + area.patchHeight / 2.0) /
           kUnitsPerMm;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const ReportErrors& errors) {
    return stream << "record " << errors.record << " mm, points " << errors.points << " mm, coordinate "
                  << errors.coordinate << " mm, sheet size " << errors.sheetSize << " mm";
}

ReportErrors CompareWithTruth(const ReportedChart& chart, const sim::Scanner& scanner, int quarterTurns) {
    const FedSheet sheet = Feed(scanner, quarterTurns);
    if (!HasCountsOf(chart, sheet)) return {kWrong, kWrong, kWrong, kWrong};

    ReportErrors errors;
    errors.sheetSize = std::max(std::abs(chart.coordinate.sheetWidth / kUnitsPerMm - sheet.size.width),
                                std::abs(chart.coordinate.sheetHeight / kUnitsPerMm - sheet.size.height));
    for (size_t i = 0; i < sheet.patches.size(); ++i) {
        const FedPatch& truth = sheet.patches[i];
        const auto include = [&](double& worst, const auto& reported, const cv::Point2d& error) {
            const bool isInPlace = std::tuple(reported.area, reported.row, reported.column) == truth.Key();
            worst = std::max(worst, isInPlace ? cv::norm(error) : kWrong);
        };
        const JIG_PatchPosition& entry = chart.record->patches[i];
        const ZR5_PatchMeasurePoint& point = chart.points[i];
        include(errors.record, entry, (cv::Point2d(entry.x, entry.y) - truth.inCis) / sim::kPixelsPerMm);
        include(errors.points, point, cv::Point2d(point.x, point.y) / kUnitsPerMm - truth.onPaper);
        // The coordinate has no entry for each patch, so the measure point's numbers are tested
        // here again.
        include(errors.coordinate, point, CentreIn(chart.coordinate.areaCoordinate[truth.area], truth) - truth.onPaper);
    }
    return errors;
}
