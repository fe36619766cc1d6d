// PatchPosExtractor: how far its patch lists can be trusted.

#include <algorithm>

#include "chart/isis/isischartimage.h"
#include "diagnostics/logscope.h"
#include "patchposextractor.h"
#include "sheet/confidence.h"

namespace {

constexpr const char* kEvaluateConfidence = "PatchPosExtractor::EvaluateConfidence";

// The answer is a side only if there is exactly one chart, it is of the iSis type, and its bar has
// a valid position. DensityMatcher falls back on it when the densities alone do not settle the
// rotation.
BarSide FindSoleIsisBar(const ChartImageList& charts) {
    const auto* chart = dynamic_cast<const iSisChartImage*>(charts.GetAt(0));
    if (charts.Number() != 1 || chart == nullptr || chart->chartType != ChartType::iSis) return BarSide::None;
    switch (chart->bar.position) {
        case BarPos::Top: return BarSide::Top;
        case BarPos::Bottom: return BarSide::Bottom;
        case BarPos::Left: return BarSide::Left;
        case BarPos::Right: return BarSide::Right;
        case BarPos::Invalid: break;
    }
    return BarSide::None;
}

/// A detection that holds no patch is never a clean one, whatever its lists say of their intervals.
ConfidenceFlags JudgeEmptiness(const PatchLists& lists) {
    // One valid patch in one list is enough. No lists at all counts as empty too, since any_of is
    // false for an empty range.
    const auto holdsPatch = [](const VQ::PatchList& list) {
        return std::ranges::any_of(list.patches, &PatchInfo::IsValid);
    };
    return std::ranges::any_of(lists, holdsPatch) ? 0 : ConfidenceFlags{ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH};
}

}  // namespace

AlgoResult PatchPosExtractor::EvaluateConfidence(ConfidenceFlags& flags) {
    const ResultScope scope(kEvaluateConfidence, "(flags:0x%X)", flags);
    // The incoming value is only logged and then replaced. This comes before the test for missing
    // lists, so a caller that gets THERE_IS_NO_DATA also finds the patch count error in `flags`.
    flags = JudgeEmptiness(patchLists_);
    if (patchLists_.empty()) return scope.ReturnUntimed(AlgoResult::THERE_IS_NO_DATA);
    flags |= EvaluateRegularity(patchLists_, confidenceLevels_);
    return scope.ReturnUntimed(AlgoResult::SUCCESS);
}

AlgoResult PatchPosExtractor::EvaluateConfidence(ConfidenceFlags& flags, const ZR5_ChartCoordinate& definition) {
    const ResultScope scope(kEvaluateConfidence);
    flags = JudgeEmptiness(patchLists_);
    if (patchLists_.empty()) return scope.ReturnUntimed(AlgoResult::THERE_IS_NO_DATA);
    // Besides the returned flags, this renews the regularity findings stored in `patchLists_`, as
    // the overload without a definition does.
    flags |= EvaluateAgainstDefinition(patchLists_, definition, confidenceLevels_);
    return scope.ReturnUntimed(AlgoResult::SUCCESS);
}

DensityMatch PatchPosExtractor::EvaluateConfidenceCombine(const ZR5_ChartCoordinate& definition,
                                                          std::span<const DensityGrid> referenceDensities,
                                                          const PatchLists& cisLists) const {
    // A matcher lives for one call, so no rotation found earlier influences this one. It works on
    // its own copy of the lists, and `cisLists` is left as it was.
    DensityMatcher matcher(workImage_, {wholeChartList_.Number(), FindSoleIsisBar(wholeChartList_)});
    return matcher.Match(definition, referenceDensities, cisLists);
}
