#include "core/recognition/matching/extrapolation.h"

#include <algorithm>

#include "geometry/rounding.h"

namespace {

constexpr int kSideMargin = 47;     // pixels: 4 mm
constexpr int kBottomMargin = 390;  // pixels: 33 mm

bool IsInMeasurableArea(const cv::Point2d& point, const Quad& frame) {
    const Quad measurable = {.lt = frame.lt + cv::Point(kSideMargin, 0),
                             .rt = frame.rt + cv::Point(-kSideMargin, 0),
                             .lb = frame.lb + cv::Point(kSideMargin, -kBottomMargin),
                             .rb = frame.rb + cv::Point(-kSideMargin, -kBottomMargin)};
    return LocatePointInQuad(point, measurable).IsInside();
}

PatchInfo ShiftedCopy(const PatchInfo& patch, const cv::Point2d& shift) {
    PatchInfo copy;
    copy.centre = patch.centre + shift;
    copy.quad = TransformQuad(patch.quad, {1, 0, shift.x, 0, 1, shift.y});
    copy.row = patch.row;
    copy.col = patch.col;
    return copy;
}

}  // namespace

void AddLines(VQ::PatchList& list, uint16_t area, Axis axis, uint32_t count, GridPosition start, const Quad& frame) {
    const bool addsRows = axis == Axis::Y;
    uint32_t& lineCount = addsRows ? list.rows : list.cols;
    uint16_t PatchInfo::*const line = addsRows ? &PatchInfo::row : &PatchInfo::col;
    const cv::Point2d pitch =
        addsRows ? cv::Point(0, Truncate(list.intervalY.average)) : cv::Point(Truncate(list.intervalX.average), 0);

    std::vector<PatchInfo> added;
    for (const PatchInfo& last : list.patches) {
        if (last.*line != lineCount - 1 || !last.IsValid()) continue;
        const bool isBeforeStart = addsRows ? last.col < start.col : last.row < start.row;
        for (uint32_t step = 1; step <= count; ++step) {
            PatchInfo patch = ShiftedCopy(last, pitch * static_cast<double>(step));
            patch.*line += step;
            patch.area = area;
            patch.flags = isBeforeStart ? kPatchIgnored : 0;
            if (IsInMeasurableArea(patch.centre, frame)) added.push_back(patch);
        }
    }
    list.patches.insert(list.patches.end(), added.begin(), added.end());
    std::ranges::sort(list.patches, ComparePatchByRowCol);
    lineCount += count;
}
