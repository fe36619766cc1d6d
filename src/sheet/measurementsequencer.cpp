/*
 * Plans the measuring order in three steps. Rows with valid patches become elements with a
 * bounding box, the elements are chained into rail lines, and a head path is swept along one line
 * after another to give the final sequence. Each step reads what the one before left in the member
 * vectors, so their order in Optimize is fixed. Rail lines hold pointers into inElements_, which
 * must not grow or be sorted again once they are being formed, and the sequence holds pointers
 * into the caller's patch lists.
 */
#include "sheet/measurementsequencer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

/// How far below the top of a rail line a row may reach and still belong to it.
constexpr int kRailTolerance = MmToPixelsFloor(4);

// Rounds outwards, so that the whole-pixel box never cuts off a centre. An inverted box that takes
// in (10.2, 7.8) becomes left 10, top 7, right 11, bottom 8.
void WidenToInclude(Bounds& box, const cv::Point2d& point) {
    box.left = std::min(box.left, Truncate(std::floor(point.x)));
    box.top = std::min(box.top, Truncate(std::floor(point.y)));
    box.right = std::max(box.right, Truncate(std::ceil(point.x)));
    box.bottom = std::max(box.bottom, Truncate(std::ceil(point.y)));
}

// The pairs compare by axis distance first, and the squared straight distance only breaks a tie.
// If both are equal, the head goes rightward. The rail must not be empty.
RailDirection DirectionFromNearerEnd(const HeadPath& head, const PatchSequence& rail) {
    const auto distanceTo = [&](const PatchInfo* patch) {
        const cv::Point offset = head.OffsetTo(*patch);
        return std::pair(head.AxisDistanceTo(*patch), offset.ddot(offset));
    };
    return distanceTo(rail.front()) > distanceTo(rail.back()) ? RailDirection::Leftward : RailDirection::Rightward;
}

}  // namespace

AlgoResult MeasurementSequencer::Optimize(PatchLists& lists, const MeasurementSequencerParams& limits) {
    const ResultScope scope("MeasurementSequencer::Optimize");
    Log_printf_("MaxCalibPathLength(mm): %G\n", limits.MaxCalibPathLength);
    Log_printf_("MaxCalibLeftwardRailCount: %u\n", limits.MaxCalibLeftwardRailCount);

    // Comes before the check for data, so that a failed call leaves no earlier sequence behind.
    Clear();
    ConvertPatchListsToElements(lists);
    if (inElements_.empty()) return scope.Return(AlgoResult::THERE_IS_NO_DATA);
    ExtractRailLines();
    DeterminePatchSequence(limits);
    return scope.Return(AlgoResult::SUCCESS);
}

// The vectors are emptied together because outElements_ points into inElements_.
void MeasurementSequencer::Clear() {
    inElements_.clear();
    outElements_.clear();
    patchSequence_.clear();
}

void MeasurementSequencer::ConvertPatchListsToElements(PatchLists& lists) {
    const StepScope scope("MeasurementSequencer::ConvertPatchListsToElements");
    unsigned totalRows = 0;
    for (const VQ::PatchList& list : lists) totalRows += list.rows;
    inElements_.reserve(totalRows);
    outElements_.reserve(totalRows);
    Log_printf_("#TotalRows:%u #inElements:%zu #outElements:%zu\n", totalRows, inElements_.size(), outElements_.size());

    for (unsigned listIndex = 0; listIndex < lists.size(); ++listIndex) {
        for (uint32_t row = 0; row < lists[listIndex].rows; ++row) {
            if (const auto element = BuildRowElement(lists[listIndex], listIndex, row)) inElements_.push_back(*element);
        }
    }
    // The search for rail lines relies on this order: the first free element is the highest one
    // left, and the leftmost among those equally high.
    std::ranges::stable_sort(inElements_, {},
                             [](const Element& element) { return std::pair(element.box.top, element.box.left); });

    Log_puts_("\ninElements_:\n");
    for (unsigned i = 0; i < inElements_.size(); ++i) inElements_[i].Print(i);
}

std::optional<MeasurementSequencer::Element> MeasurementSequencer::BuildRowElement(VQ::PatchList& list,
                                                                                   unsigned listIndex, uint32_t row) {
    Element element{.patches = list.ValidSpanOfRow(row), .box = Bounds::Inverted(), .patchList = listIndex};
    // A row without a valid patch ends here, so a stored element has a real box and at least one
    // valid patch. The span may still have invalid patches between its ends, which the loop below
    // passes over.
    if (element.patches.empty()) return std::nullopt;
    for (const PatchInfo& patch : element.patches) {
        if (!patch.IsValid()) continue;
        WidenToInclude(element.box, patch.centre);
        ++element.nValid;
    }
    return element;
}

void MeasurementSequencer::ExtractRailLines() {
    const StepScope scope("MeasurementSequencer::ExtractRailLines");
    // An element that opens a line also ends up in it: no free one lies higher, and those equally
    // high do not begin further left, so it wins any overlap. Elements that lose one stay free
    // until the loop reaches them.
    for (auto start = inElements_.begin(); start != inElements_.end(); ++start) {
        while ((start->flags & Element::kTaken) == 0) AppendRailLine(FindRailCandidates({start, inElements_.end()}));
    }

    Log_puts_("\noutElements_:\n");
    for (unsigned i = 0; i < outElements_.size(); ++i) outElements_[i]->Print(i);
}

/// The first element and the free ones at its height, from left to right.
std::vector<MeasurementSequencer::Element*> MeasurementSequencer::FindRailCandidates(std::span<Element> fromStart) {
    // The opening element is a candidate without a test of its height. A row taller than the
    // tolerance therefore still gets a rail line, and the list is never empty.
    Element& start = fromStart.front();
    std::vector<Element*> candidates{&start};
    for (Element& element : fromStart.subspan(1)) {
        if ((element.flags & Element::kTaken) != 0) continue;
        if (element.box.bottom > start.box.top + kRailTolerance) break;
        candidates.push_back(&element);
    }
    std::ranges::stable_sort(candidates, {}, [](const Element* element) { return element->box.left; });
    return candidates;
}

/// Of two candidates that overlap, the upper one joins and the other is left for a later rail line.
void MeasurementSequencer::AppendRailLine(std::span<Element* const> candidates) {
    std::vector<Element*> rail;
    for (Element* next : candidates) {
        // Boxes that merely touch can share a line: 0 to 100 and 100 to 200 both join, while 80 to
        // 200 would overlap the first.
        if (rail.empty() || rail.back()->box.right <= next->box.left) {
            rail.push_back(next);
        } else if (next->box.top < rail.back()->box.top) {
            // The replacement cannot overlap the element before it. Candidates come sorted by
            // their left edge, so it begins no further left than the one it replaces.
            rail.back() = next;
        }
    }
    // Marked only after the choice is final, so that a replaced element stays free. A line of one
    // element gets both end marks as well, which makes its flags 0x83.
    for (Element* element : rail) element->flags |= Element::kTaken;
    rail.front()->flags |= Element::kStartsRail;
    rail.back()->flags |= Element::kEndsRail;
    outElements_.insert(outElements_.end(), rail.begin(), rail.end());
}

void MeasurementSequencer::DeterminePatchSequence(const MeasurementSequencerParams& limits) {
    const StepScope scope("MeasurementSequencer::DeterminePatchSequence");
    Log_printf_("maxCalibLeftwardRailCount: %u\n", limits.MaxCalibLeftwardRailCount);

    HeadPath head;
    PatchSequence rail;
    for (const Element* element : outElements_) {
        for (PatchInfo& patch : element->patches) {
            if (!patch.IsValid()) continue;
            patch.flags = 0;  // A new plan also forgets what an earlier measurement corrected and handed out.
            rail.push_back(&patch);
        }
        // Patches gather over several elements until the one that ends the line. It has at least
        // one valid patch, so the rail has a front and a back when the direction is chosen. The
        // same head serves all lines, so where one line ends can decide from which side the next
        // begins.
        if ((element->flags & Element::kEndsRail) == 0) continue;
        head.Sweep(rail, DirectionFromNearerEnd(head, rail), limits);
        patchSequence_.insert(patchSequence_.end(), rail.begin(), rail.end());
        rail.clear();
    }
}

void MeasurementSequencer::Element::Print(unsigned index) const {
    const PatchInfo& leftmost = patches.front();
    Log_printf_("[%u] [Chart:%u PatchList:%u Row:%u Leftmost:%u Rightmost:%u #Valid:%u Flags:%02X BBox", index,
                leftmost.area, patchList, leftmost.row, leftmost.col, patches.back().col, nValid, flags);
    PrintRect(box, "", "]\n");
}
