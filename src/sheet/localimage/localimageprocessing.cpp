#include "sheet/localimage/localimageprocessing.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/utilfuncs.h"

namespace {

LocalImage ViewTopDown(const CapturedBand& captured) {
    const int lineCount = std::abs(captured.yEnd - captured.yStart) + 1;
    // cv::Mat has no read-only view; nothing writes through this one.
    cv::Mat pixels(lineCount, captured.width, CV_8UC1, const_cast<uint8_t*>(captured.pixels));
    if (captured.yStart > captured.yEnd) FlipVertical(pixels);
    return {pixels, std::min(captured.yStart, captured.yEnd)};
}

/// A row that reaches into the band from below waits for the next band, unless half of it is inside.
bool IsRowDue(std::span<const PatchInfo> row, const Bounds& band) {
    const double firstY = row.front().centre.y;
    const double lastY = row.back().centre.y;
    return row.size() == 1 || firstY < band.top || lastY < band.top || firstY + lastY <= 2.0 * band.bottom;
}

/// A cell's displacement is that of the part of it that the band covered at the shift found. Near the band's ends this
/// is not the cell's middle, and while the sheet turns the two move differently.
cv::Point2d MatchedCentre(const CompareArea& cell, const Bounds& band) {
    const Bounds covered = Bounds::Of(band.Rect() - cell.match.delta).ClippedTo(cell.rect);
    return RectCenter(covered.IsEmpty() ? cell.rect : covered);
}

/// A cell whose shifts meet an edge across one axis alone gives, along the other, the noise or the sensor's column
/// pattern. While any cell of the band shows both, the others stay out; otherwise every cell votes, and along the axis
/// that it does not show beside one that it does, for the prediction.
std::vector<const CompareArea*> VotingCells(std::span<const LocalImageArea> areas) {
    std::vector<const CompareArea*> cells;
    for (const LocalImageArea& area : areas) {
        for (const CompareArea& cell : area.compareAreas) cells.push_back(&cell);
    }
    if (std::ranges::any_of(cells, [](const CompareArea* cell) { return cell->match.showsBothAxes; }))
        std::erase_if(cells, [](const CompareArea* cell) { return !cell->match.showsBothAxes; });
    return cells;
}

}  // namespace

LocalImageProcessing::LocalImageProcessing() {
    Log_printf_("gl_nSearchNum: %dpx (%Gmm)\n", gl_nSearchNum, gl_nSearchNum * kMmPerPixel);
}

BandPoints LocalImageProcessing::MeasureMisalignment(const MeasuredSheet& sheet, const CapturedBand& captured,
                                                     BandCorrection correction) {
    const char* name = "LocalImageProcessing::MeasureMisalignment";
    const Stopwatch stopwatch;
    const std::time_t startTime = std::time(nullptr);
    Log_printf_("%s(LocalImage#%02u Y:%d-%d flags:0x%02X) start", name, localImageCount_ + 1, captured.yStart,
                captured.yEnd, correction == BandCorrection::Skip);
    if (captured.pixels == nullptr || sheet.cisImage.empty()) return {AlgoResult::THERE_IS_NO_DATA};

    ++localImageCount_;
    Band band{sheet, ViewTopDown(captured), correction, output_.LastPosition()};
    LogBandStart(band, stopwatch.Seconds());

    MeasureAllAreas(band);
    EstimateMisalignmentParameters(band);
    CorrectPatchPositions(band);
    std::vector<PatchInfo> points =
        output_.OutputMeasurementPoints(sheet.sequence, sheet.patchLists, sheet.limits, band.sampling);

    tables_.Add(LocalImageCsvRow{startTime, localImageCount_, band.image.Rect(), static_cast<float>(motion_.Angle()),
                                 centerOffset_, band.startPos, output_.LastPosition(), stopwatch.Seconds()});
    DumpBand(band, points);
    Log_printf_("%s -> %s (elapsed: %G(s))\n", name, GetAlgoResultName(AlgoResult::SUCCESS), stopwatch.Seconds());
    return {AlgoResult::SUCCESS, std::move(points)};
}

void LocalImageProcessing::MeasureAllAreas(Band& band) {
    for (unsigned areaId = 0; areaId < band.sheet.patchLists.size(); ++areaId) {
        VQ::PatchList& list = band.sheet.patchLists[areaId];
        if (list.patches.empty()) continue;
        const ChartImageBase* chart = band.sheet.charts.GetAt(areaId);
        Log_assert_(chart != nullptr && chart->id == areaId, "pChart->ImageId() == areaId");
        if (chart != nullptr) MeasureAreaMisalignment(band, *chart, list);
    }
}

void LocalImageProcessing::MeasureAreaMisalignment(Band& band, const ChartImageBase& chart, VQ::PatchList& list) {
    const char* name = "LocalImageProcessing::MeasureAreaMisalignment";
    Log_printf_("%s(area:%d type:%d) start\n", name, chart.id, static_cast<int>(chart.chartType));
    const Bounds areaRect = TransformQuad(chart.quad, band.sheet.chartToCis).BoundingBox();
    std::optional<LocalImageArea> area;
    if (chart.HasValidType()) area = CollectAreaPatches(list, areaRect, band.image.Rect());

    bool hasValidCell = false;
    if (area) {
        Log_printf_("Rows:%u-%u Cols:%u-%u #Patches:%u\n", area->rows.front(), area->rows.back(), area->colMin,
                    area->colMax, area->patchCount);
        // A cell that reached past the band would be compared on the part of it that the band shows alone.
        const Bounds shown = band.WholeRect().ClippedTo(band.image.Rect());
        area->compareAreas = DivideIntoCompareAreas(*area, areaRect, shown);
        const std::vector<double> seconds = SearchShifts(band, area->compareAreas);
        for (size_t i = 0; i < seconds.size(); ++i)
            hasValidCell |= CalcConcordanceMatrix(chart.id, area->compareAreas[i], seconds[i]);
        band.areas.push_back(std::move(*area));
    }
    Log_printf_("%s -> %s\n", name, TrueOrFalse(hasValidCell));
}

/// Each cell is searched on its own, from the motion of the bands before; its trials share out over the pool, since a
/// band has fewer cells than the pool has threads. Returns the seconds that each took.
std::vector<double> LocalImageProcessing::SearchShifts(const Band& band, std::span<CompareArea> cells) const {
    std::vector<double> seconds;
    for (CompareArea& cell : cells) {
        const Stopwatch stopwatch;
        cv::Point baseDelta;
        if (band.correction == BandCorrection::Apply)
            baseDelta = RoundPointHalfAway(motion_.OffsetAt(RectCenter(cell.rect)));
        cell.match = SearchShift(band.sheet.cisImage, cell.rect, band.image, baseDelta);
        seconds.push_back(stopwatch.Seconds());
    }
    return seconds;
}

/// Logs and tables the search of one cell, which took `seconds`.
bool LocalImageProcessing::CalcConcordanceMatrix(uint32_t chartId, const CompareArea& cell, double seconds) {
    const char* name = "LocalImageProcessing::CalcConcordanceMatrix";
    const ShiftMatch& match = cell.match;
    Log_printf_("%s(Chart:%u CompareArea:R%uC%u)\n", name, chartId, cell.iy, cell.ix);
    Log_printf_("Concordance[min:%G max:%G max-min:%G]\n", match.concordanceMin, match.concordanceMax,
                match.concordanceMax - match.concordanceMin);
    Log_printf_("%s -> isValid:%d (elapsed:%G(s))\n", name, match.IsValid(), seconds);
    if (match.IsValid()) LogMatch(cell);
    tables_.Add(CompareAreaCsvRow{localImageCount_, chartId, cell});
    return match.IsValid();
}

void LocalImageProcessing::EstimateMisalignmentParameters(const Band& band) {
    std::vector<Displacement> displacements;
    for (const CompareArea* cell : VotingCells(band.areas)) {
        const cv::Point2d centre = MatchedCentre(*cell, band.image.Rect());
        displacements.push_back({centre, centre + cv::Point2d(cell->match.delta)});
    }
    Log_printf_("#CompareAreas:%zu", displacements.size());
    if (!displacements.empty()) {
        motion_.Fit(displacements);
        centerOffset_ = motion_.OffsetAt(RectCenter(band.image.Rect()));
        Log_printf_("LocalImageCenter: (dx:%G dy:%G)\n", centerOffset_.x, centerOffset_.y);
    }
    Log_printf_("\n%s end\n", "LocalImageProcessing::EstimateMisalignmentParameters");
}

/// A row is corrected as a whole, also where it runs out of the band.
void LocalImageProcessing::CorrectPatchPositions(Band& band) const {
    for (const LocalImageArea& area : band.areas) {
        for (const uint32_t rowNumber : area.rows) {
            const std::span<PatchInfo> row = area.list->ValidSpanOfRow(rowNumber);
            if (!IsRowDue(row, band.image.Rect())) continue;
            for (PatchInfo& patch : row) {
                if (!patch.IsValid() || (patch.flags & kPatchCorrected) != 0) continue;
                CorrectPatch(band, patch);
                if (area.list->resolutionMode_ != kResolutionSingle) band.sampling = Sampling::Multisample;
            }
        }
    }
}

void LocalImageProcessing::CorrectPatch(Band& band, PatchInfo& patch) const {
    const cv::Point2d found = patch.centre;
    Log_printf_("[%u] Patch(area:%u row:%u col:%u) corrected -> (X:%G Y:%G)\n", band.correctedCount, patch.area,
                patch.row, patch.col, found.x, found.y);
    ++band.correctedCount;
    if (band.correction == BandCorrection::Apply) {
        patch.centre = TransformPoint(found, motion_.Correction());
        patch.quad = TransformQuad(patch.quad, motion_.Correction());
    }
    patch.correction = patch.centre - found;
    patch.flags |= kPatchCorrected;
}
