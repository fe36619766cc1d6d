// PatchPosExtractor: the patch lists of the whole sheet, made from its recognised charts, and their sequence.

#include <utility>

#include "diagnostics/logscope.h"
#include "patchposextractor.h"
#include "sheet/patchareas.h"
#include "sheet/sequencedump.h"
#include "sheet/sheetoverlay.h"
#include "sheet/wholepatchlistslog.h"

namespace {

/// In pixels: a recognised patch keeps this distance from the limit of the head's reach.
constexpr int kSafetyMargin = 10;

}  // namespace

// The old sequence was worked out for the old lists, so it goes with them.
void PatchPosExtractor::ReplacePatchLists(PatchLists lists) {
    sequencer_.Clear();
    patchLists_ = std::move(lists);
}

void PatchPosExtractor::MakePatchLists() {
    const TraceScope scope("PatchPosExtractor::MakePatchLists");
    LogChartsAndPatchLists("Before", wholeChartList_, patchLists_);

    ReplacePatchLists(AdmitPatchLists(wholeChartList_));
    for (VQ::PatchList& list : patchLists_) {
        // The lists start in whole-image pixels like their charts; from here on they are in CIS
        // pixels.
        list.Transform(transforms_->m1);
        if (CutBackToPaper(list, *transforms_)) {
            // A list that was cut takes its chart's quad with it. That quad is in whole-image
            // pixels, hence the way back through m2; a patch's `area` is the index of its chart.
            wholeChartList_.GetAt(list.patches.front().area)->quad = TransformQuad(list.rect_, transforms_->m2);
        }
        CheckPatchListForMargins(list, kSafetyMargin);
    }
    SetResolutionMode(resolutionMode_);

    LogChartsAndPatchLists("After", wholeChartList_, patchLists_);
    LogAreaOutlines(wholeChartList_, patchLists_, transforms_->m2);
    WritePatchListFile(patchLists_);
    SaveOverlayImage(*this);
}

// Gives null when the sequencer does not succeed. Otherwise the pointer leads into the sequencer,
// whose contents ReplacePatchLists clears.
const PatchSequence* PatchPosExtractor::OptimizeSequence(const std::optional<MeasurementSequencerParams>& limits) {
    // Given limits stay in force for later calls that give none.
    if (limits) sequencerParams_ = *limits;
    if (sequencer_.Optimize(patchLists_, sequencerParams_) != AlgoResult::SUCCESS) return nullptr;
    if (Log_isOpen()) DumpWholeSequence(*this, Format("WholeSequence_%u", sequencerParams_.MaxCalibLeftwardRailCount));
    return &sequencer_.Sequence();
}
