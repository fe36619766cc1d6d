/*
 * Follows the sensor head over the rail lines, adding up its travel and its leftward lines since
 * the last calibration. Sweep marks a line's patches, puts them in measuring order and moves the
 * head from centre to centre; after a leftward line it calibrates if either limit is reached.
 */
#include "sheet/headpath.h"

#include <algorithm>
#include <cstdlib>

#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

constexpr PatchFlags kRailMarks =
    kPatchRightward | kPatchLeftward | kPatchRightEnd | kPatchLeftEnd | kPatchFirst | kPatchLast | kPatchCalibrate;

void OrderAndMark(std::span<PatchInfo*> rail, RailDirection direction) {
    const bool isLeftward = direction == RailDirection::Leftward;
    for (PatchInfo* patch : rail) {
        patch->flags = (patch->flags & ~kRailMarks) | (isLeftward ? kPatchLeftward : kPatchRightward);
    }
    // The ends are set while the rail still runs from left to right. First and last follow the
    // measuring order, so a leftward rail begins at its right end, and a single patch gets all
    // four marks.
    rail.front()->flags |= kPatchLeftEnd;
    rail.back()->flags |= kPatchRightEnd;
    if (isLeftward) std::ranges::reverse(rail);
    rail.front()->flags |= kPatchFirst;
    rail.back()->flags |= kPatchLast;
}

}  // namespace

cv::Point HeadPath::OffsetTo(const PatchInfo& patch) const { return RoundPoint(patch.centre) - headPosition_; }

int HeadPath::AxisDistanceTo(const PatchInfo& patch) const {
    const cv::Point offset = OffsetTo(patch);
    return std::max(std::abs(offset.x), std::abs(offset.y));
}

void HeadPath::PlaceOn(const PatchInfo& patch) { headPosition_ = RoundPoint(patch.centre); }

void HeadPath::Sweep(std::span<PatchInfo*> rail, RailDirection direction, const MeasurementSequencerParams& limits) {
    OrderAndMark(rail, direction);
    for (const PatchInfo* patch : rail) {
        // Adds the distance before PlaceOn moves the head; the way from the previous rail to this
        // one's first patch counts too.
        pathLength_ += cv::norm(OffsetTo(*patch));
        PlaceOn(*patch);
    }
    if (direction == RailDirection::Rightward) return;

    ++leftwardRailCount_;
    if (IsCalibrationDue(limits)) {
        rail.back()->flags |= kPatchCalibrate;
        Calibrate();
    }
}

bool HeadPath::IsCalibrationDue(const MeasurementSequencerParams& limits) const {
    const double maxPathLength = limits.MaxCalibPathLength * kPixelsPerMm;
    return (maxPathLength > 0 && pathLength_ >= maxPathLength) ||
           (limits.MaxCalibLeftwardRailCount != 0 && leftwardRailCount_ >= limits.MaxCalibLeftwardRailCount);
}

void HeadPath::Calibrate() {
    // Only x changes: the next distance is measured from the left edge at the height of the last
    // patch.
    headPosition_.x = 0;  // The white reference lies at the left edge.
    pathLength_ = 0;
    leftwardRailCount_ = 0;
}
