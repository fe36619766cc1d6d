/*
 * Turns corrected patches into measurement points and flags them as delivered, so that a later
 * band does not hand them out again. Depending on the sampling, each patch is copied once, or the
 * sequence is cut into rail lines whose rows are swept pass by pass until they are done. Both ways
 * move the same head, which stays in place between calls, so each band goes on from where the one
 * before ended.
 */
#include "sheet/localimage/measurementpoints.h"

#include <algorithm>
#include <span>

#include "diagnostics/logscope.h"
#include "sheet/localimage/samplepasses.h"

namespace {

bool IsReady(const PatchInfo* patch) { return (patch->flags & (kPatchCorrected | kPatchDelivered)) == kPatchCorrected; }

/// The ready patches of one rail line, from left to right.
struct RailLine {
    PatchSequence patches;
    std::vector<PatchRow> rows;  ///< They refer to `patches`.
};

/// Takes the next rail line that has a ready patch off the front of `remaining`. False when there is none.
bool ExtractRailLine(std::span<PatchInfo* const>& remaining, const PatchLists& lists, RailLine& rail) {
    const char* name = "LocalImageProcessing::ExtractRailLine";
    Log_printf_("%s start\n", name);
    // The caller reuses one RailLine for the whole loop, so the patches of the line before must go
    // first.
    rail = {};
    auto cursor = std::ranges::find_if(remaining, IsReady);
    if (cursor == remaining.end()) {
        Log_puts_(" -> F\n");
        return false;
    }

    PatchFlags lastFlags = 0;
    // Runs through the patch flagged as last, ready or not, since that flag alone ends the line.
    // If A and C are not ready, B is, and C is the last, the rail holds B and `remaining` begins
    // after C.
    for (; cursor != remaining.end() && (lastFlags & kPatchLast) == 0; ++cursor) {
        if (IsReady(*cursor)) rail.patches.push_back(*cursor);
        lastFlags = (*cursor)->flags;
    }
    remaining = {cursor, remaining.end()};

    const bool isLeftward = (lastFlags & kPatchLeftward) != 0;
    // A leftward line has its patches from right to left in the sequence. They are reversed before
    // the split, because the rows refer to `patches` as it then stands.
    if (isLeftward) std::ranges::reverse(rail.patches);
    rail.rows = SplitIntoPatchRows(rail.patches, lists);

    Log_printf_("  Rail[#PatchRows:%zu #Patches:%zu]%s", rail.rows.size(), rail.patches.size(),
                isLeftward ? "Rail: <-\n" : "");
    for (unsigned i = 0; Log_isOpen() && i < rail.rows.size(); ++i) {
        Log_printf_("  patchRow[%u] %s\n", i, rail.rows[i].Describe().c_str());
    }
    Log_printf_("%s -> T\n", name);
    return true;
}

}  // namespace

std::vector<PatchInfo> MeasurementPointOutput::OutputMeasurementPoints(const PatchSequence& sequence,
                                                                       const PatchLists& lists,
                                                                       const MeasurementSequencerParams& limits,
                                                                       Sampling sampling) {
    const bool isMultisample = sampling == Sampling::Multisample;
    const StepScope scope("LocalImageProcessing::OutputMeasurementPoints", "(lowResolutionMode_:%d)", isMultisample);
    return isMultisample ? OutputMultisamplePoints(sequence, lists, limits) : OutputCentres(sequence);
}

std::vector<PatchInfo> MeasurementPointOutput::OutputCentres(const PatchSequence& sequence) {
    std::vector<PatchInfo> points;
    for (PatchInfo* patch : sequence) {
        if (!IsReady(patch)) continue;
        // Copied before the flag is set, so the point does not carry kPatchDelivered while the
        // patch does.
        points.push_back(*patch);
        patch->flags |= kPatchDelivered;
    }
    // Without points the head stays where it was.
    if (!points.empty()) head_.PlaceOn(points.back());
    return points;
}

std::vector<PatchInfo> MeasurementPointOutput::OutputMultisamplePoints(const PatchSequence& sequence,
                                                                       const PatchLists& lists,
                                                                       const MeasurementSequencerParams& limits) {
    const StepScope scope("LocalImageProcessing::OutputMultisamplePoints");
    std::vector<PatchInfo> points;
    std::span<PatchInfo* const> remaining = sequence;
    for (RailLine rail; ExtractRailLine(remaining, lists, rail);) {
        while (!std::ranges::all_of(rail.rows, &PatchRow::IsDone)) AppendSweep(NextPass(rail.rows), limits, points);
        // Set once all passes over the line are done, since IsReady turns false for the patch from
        // here on.
        for (PatchInfo* patch : rail.patches) patch->flags |= kPatchDelivered;
    }
    return points;
}

/// The head takes a pass from its nearer end.
void MeasurementPointOutput::AppendSweep(std::vector<PatchInfo> pass, const MeasurementSequencerParams& limits,
                                         std::vector<PatchInfo>& points) {
    // With distances of 400 to the front and 150 to the back, the pass is taken leftward; a tie
    // goes rightward. The pass must not be empty.
    const bool isRightEndNearer = head_.AxisDistanceTo(pass.front()) > head_.AxisDistanceTo(pass.back());
    PatchSequence order;
    // The pointers lead into `pass`, which belongs to this call, so the points are copied out
    // before it returns.
    for (PatchInfo& point : pass) order.push_back(&point);
    head_.Sweep(order, isRightEndNearer ? RailDirection::Leftward : RailDirection::Rightward, limits);
    for (const PatchInfo* point : order) points.push_back(*point);
}
