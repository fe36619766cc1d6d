// The patches of one chart area, with the area's geometry and the grid of points at which each patch is sampled.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "diagnostics/confidenceflags.h"
#include "geometry/patchinfo.h"

/// Resolution modes. A mode N from 2 to kResolutionMax samples each patch at N x N points.
constexpr int kResolutionAuto = 0;    ///< As many samples as the patch size allows.
constexpr int kResolutionSingle = 1;  ///< The centre alone.
constexpr int kResolutionMax = 4;

namespace VQ {

/// Distances between the centres of neighbouring patches along one axis, in pixels.
struct Interval {
    float average = 0;
    float minimum = 0;
    float maximum = 0;
};

struct SampleGrid {
    cv::Point2f step;                  ///< Between neighbouring samples, in pixels.
    std::vector<cv::Point2d> offsets;  ///< From a patch centre, row by row, turned with the area.
    uint8_t nx = 0;
    uint8_t ny = 0;
    uint8_t cols = 0;  ///< How many of the nx columns are distinct: they coincide on a narrow patch.
    uint8_t rows = 0;  ///< Likewise for the ny rows.
};

enum class Edge { First, Last };

struct PatchList {
    static constexpr int8_t kNoConfidence = -1;
    static constexpr int8_t kFullConfidence = 5;

    std::vector<PatchInfo> patches;  ///< Sorted by ComparePatchByRowCol.
    uint32_t rows = 0;
    uint32_t cols = 0;
    Quad rect_;                   ///< The outline of the area.
    cv::Point2f direction{1, 0};  ///< Of the rows: the cosine and sine of their clockwise angle.
    cv::Size2f patchSize;         ///< The average, in pixels.
    Interval intervalX;
    Interval intervalY;
    cv::Size2f areaSize;  ///< The side lengths of rect_.
    SampleGrid samples;
    uint8_t resolutionMode_ = kResolutionSingle;
    int8_t confidence = kNoConfidence;
    ConfidenceFlags confidenceFlags = 0;

    /// Null when there is no such patch or, with `validOnly`, when it is not valid.
    const PatchInfo* FindPatch(uint16_t row, uint16_t col, bool validOnly = false) const;
    size_t CountValidPatches() const;

    /// A row from its first to its last valid patch; those between them need not be valid.
    std::span<PatchInfo> ValidSpanOfRow(uint32_t row);

    /// Remove the two outer rows or columns on one side and renumber the rest. The list must have at least three.
    void DeleteTwoEdgeRows(Edge edge);
    void DeleteTwoEdgeCols(Edge edge);

    /// Moves every position through `m`. Sizes and intervals stay as they are.
    void Transform(const cv::Matx23d& m);

    /// Sets `direction` from the patch quads.
    void CalcAngle();

    /// Sets the sizes, the intervals and rect_ from the patches. Fails when an outer row or column has no patch or two
    /// of the area's adjacent sides are parallel.
    bool CalcGeometry();

    /// Lays out `samples` for the patch size, so it comes after CalcGeometry. A mode out of range acts as the nearest
    /// fixed one.
    void SetResolutionMode(int mode);

    /// The matrix that turns by `direction` and then shifts to `origin`.
    cv::Matx23d TurnedFrameAt(const cv::Point2d& origin) const {
        return {direction.x, -direction.y, origin.x, direction.y, direction.x, origin.y};
    }

    /// The table of the patches; a negative `number` is left out of its heading.
    std::ostream& Print(std::ostream& stream, int number) const;
};

}  // namespace VQ

using PatchLists = std::vector<VQ::PatchList>;

/// The table of all lists followed by each one's own, into a stream or into the log.
void Log_patchList_(std::span<const VQ::PatchList> lists, std::ostream& stream);
void Log_patchList_(std::span<const VQ::PatchList> lists);
