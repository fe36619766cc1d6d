// The record of one patch.
#pragma once

#include <cstdint>
#include <tuple>

#include "geometry/quad.h"

/// The state of a patch, a set of the kPatch bits. The letters are those of the sequence dumps.
using PatchFlags = uint16_t;

constexpr PatchFlags kPatchRightward = 0x0001;  ///< '>': its rail line is measured from left to right.
constexpr PatchFlags kPatchLeftward = 0x0002;   ///< '<': its rail line is measured from right to left.
constexpr PatchFlags kPatchRightEnd = 0x0004;   ///< ']': the right end of its rail line.
constexpr PatchFlags kPatchLeftEnd = 0x0008;    ///< '[': the left end of its rail line.
constexpr PatchFlags kPatchFirst = 0x0010;      ///< 'F': measured first in its rail line.
constexpr PatchFlags kPatchLast = 0x0020;       ///< 'L': measured last in its rail line.
constexpr PatchFlags kPatchCalibrate = 0x0040;  ///< '0': the head calibrates after it.
constexpr PatchFlags kPatchDelivered = 0x0080;  ///< 'D': handed out as a measure point.
constexpr PatchFlags kPatchNotSolid = 0x0800;   ///< Its pixels are partly dark and partly light.
constexpr PatchFlags kPatchDeleting = 0x1000;   ///< In a border row or column that is about to be removed.
constexpr PatchFlags kPatchCorrected = 0x2000;  ///< 'C': its position was corrected during the measurement.
constexpr PatchFlags kPatchMarginal = 0x4000;   ///< 'M': in the margin that the head cannot reach.
constexpr PatchFlags kPatchIgnored = 0x8000;    ///< 'I': not measured.

/// The row, column or area of a patch that has none yet.
constexpr uint16_t kNoIndex = 0xFFFF;

struct PatchInfo {
    cv::Point2d centre = InvalidPoint();  ///< In pixels; CIS pixels once the patch has left the recognition.
    Quad quad;
    uint16_t row = kNoIndex;
    uint16_t col = kNoIndex;
    uint16_t area = kNoIndex;
    PatchFlags flags = 0;
    uint8_t sampleId = 0;    ///< 0 for the patch as a whole; from 1 for a point that stands for one of its samples.
    cv::Point2d correction;  ///< The shift (dx, dy) applied to the centre during the measurement, in pixels.

    bool IsValid() const { return (flags & kPatchIgnored) == 0; }
};

/// The order of a patch list: row by row, left to right.
inline bool ComparePatchByRowCol(const PatchInfo& a, const PatchInfo& b) {
    return std::tie(a.row, a.col) < std::tie(b.row, b.col);
}
