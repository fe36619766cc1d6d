// PatchPosExtractor: patch lists that the caller made itself, in place of a detection.

#include <memory>

#include "diagnostics/logscope.h"
#include "imaging/debugimage.h"
#include "patchposextractor.h"
#include "sheet/patchareas.h"
#include "sheet/sheetoverlay.h"

namespace {

/// A standard chart that shares the pixels of `sheet` under `outline`, where that has any.
std::unique_ptr<ChartImageBase> MakeChart(const ChartImageBase& sheet, const Quad& outline) {
    auto chart = std::make_unique<StdChartImage>();
    if (!sheet.image.empty()) chart->SetImage(sheet.image(outline.BoundingBox().Rect()));
    chart->quad = outline;
    chart->rotationAngle = sheet.rotationAngle;
    chart->rotationCentre = sheet.rotationCentre;
    return chart;
}

void LogAdoptedLists(PatchPosExtractor& extractor) {
    if (!Log_isOpen()) return;
    Log_puts_("\n");
    extractor.WholeChartList().Print();
    Log_patchList_(extractor.WholePatchLists());
    Log_puts_("\n");
    DBG_SAVE_IMAGE_(CreateChartOverlayImage(extractor), "SetWholePatchLists");
}

}  // namespace

AlgoResult PatchPosExtractor::SetWholePatchLists(const PatchLists& lists) {
    constexpr const char* kName = "PatchPosExtractor::SetWholePatchLists";
    Log_timeCsv_(kName, "start");
    const ResultScope scope(kName, "(coord:%s)", "CIS");

    AlgoResult result = barrier_.Run(kName, [&] { return AdoptPatchLists(lists); });
    // Lists that upset the library do not fit the sheet, and that is what the caller needs to hear.
    if (result == AlgoResult::EXCEPTION || result == AlgoResult::INVALID_PARAMETER) {
        Log_printf_("Substitute: %s -> %s\n", GetAlgoResultName(result), GetAlgoResultName(AlgoResult::TM_MISMATCH));
        result = AlgoResult::TM_MISMATCH;
    }
    scope.ReturnUntimed(result);
    Log_timeCsv_(kName, "end");
    return result;
}

AlgoResult PatchPosExtractor::AdoptPatchLists(const PatchLists& lists) {
    ReplacePatchLists(lists);
    wholeChartList_.RemoveIf([](const ChartImageBase&) { return true; });
    ChartImageList::ResetIdCounter();
    if (patchLists_.empty()) return AlgoResult::THERE_IS_NO_DATA;
    if (!transforms_) {
        if (const AlgoResult result = PreProcess(); result != AlgoResult::SUCCESS) return result;
    }

    bool allFit = true;
    for (VQ::PatchList& list : patchLists_) allFit &= AddChartFor(list);
    CheckPatchAreaOverlap(wholeChartList_, patchLists_);
    LogAdoptedLists(*this);
    if (!allFit) return AlgoResult::TM_MISMATCH;

    OptimizeSequence();
    return AlgoResult::SUCCESS;
}

/// False, and no chart, when the list's area does not lie in the whole image.
bool PatchPosExtractor::AddChartFor(VQ::PatchList& list) {
    CheckPatchListForMargins(list, 0);
    for (PatchInfo& patch : list.patches) patch.area = static_cast<uint16_t>(wholeChartList_.Number());

    const Quad outline = TransformQuad(list.rect_, transforms_->m2);
    PrintQuad(outline, "areaRect(Whole)");
    const cv::Size wholeSize = cisWholeImage_.image.empty()
                                   ? rawImageSize_ + cv::Size(2 * WholeImageOffset(rawImageSize_))
                                   : cisWholeImage_.image.size();
    const Bounds box = outline.BoundingBox();
    if (box.IsEmpty() || box.ClippedTo(Bounds::Of({{}, wholeSize})) != box) return false;

    wholeChartList_.Add(MakeChart(cisWholeImage_, outline));
    return true;
}
