// The direction, sizes, intervals and outline of a patch list, measured on its patches.

#include <algorithm>
#include <limits>
#include <optional>

#include "diagnostics/logscope.h"
#include "geometry/patchlist.h"
#include "geometry/rounding.h"

namespace VQ {
namespace {

using Patches = std::span<const PatchInfo>;

/// Both horizontal and both vertical sides of a quad, added up.
cv::Size2d SumOfSides(const Quad& quad) {
    return {cv::norm(quad.rt - quad.lt) + cv::norm(quad.rb - quad.lb),
            cv::norm(quad.lb - quad.lt) + cv::norm(quad.rb - quad.rt)};
}

cv::Size2d AveragePatchSize(Patches patches) {
    cv::Size2d sum;
    for (const PatchInfo& patch : patches) sum += SumOfSides(patch.quad);
    // Each patch adds two sides per direction, hence the 2: widths of 10 and 12 add up to 22 and
    // average 11. The list must not be empty, which CalcGeometry checks first.
    return sum / (2.0 * static_cast<double>(patches.size()));
}

// Running sum, extremes and count of the distances between neighbours. CalcGeometry asks IsEmpty
// to tell "no neighbours at all" from a measured result.
class IntervalStatistics {
public:
    void Add(double interval) {
        sum_ += interval;
        minimum_ = std::min(minimum_, interval);
        maximum_ = std::max(maximum_, interval);
        ++count_;
    }

    bool IsEmpty() const { return count_ == 0; }

    Interval Result() const {
        // Without this the start value of the minimum would leak out and the average would divide
        // by zero.
        if (IsEmpty()) return {};
        return {static_cast<float>(sum_ / count_), static_cast<float>(minimum_), static_cast<float>(maximum_)};
    }

private:
    double sum_ = 0;
    double minimum_ = std::numeric_limits<double>::max();
    double maximum_ = 0;
    int count_ = 0;
};

// One pass is enough because horizontal neighbours are adjacent in the sorted list. A gap is not
// bridged: columns 3 and 5 with 4 absent add nothing. The distance is the difference in x alone,
// and ignored patches count too.
IntervalStatistics MeasureIntervalsX(Patches patches) {
    IntervalStatistics statistics;
    for (size_t i = 1; i < patches.size(); ++i) {
        const PatchInfo& left = patches[i - 1];
        const PatchInfo& right = patches[i];
        if (right.row == left.row && right.col == left.col + 1) statistics.Add(right.centre.x - left.centre.x);
    }
    return statistics;
}

const PatchInfo* FindPatchBelow(const PatchInfo& patch, Patches following) {
    for (const PatchInfo& candidate : following) {
        // The list is sorted, so nothing beyond the next row can match. The sum is computed as an
        // int and does not wrap at the largest row index.
        if (candidate.row > patch.row + 1) break;
        if (candidate.row == patch.row + 1 && candidate.col == patch.col) return &candidate;
    }
    return nullptr;
}

IntervalStatistics MeasureIntervalsY(Patches patches) {
    IntervalStatistics statistics;
    for (size_t i = 0; i < patches.size(); ++i) {
        // A patch below always sorts after this one, so the search starts right behind it. For the
        // last patch the subspan is empty.
        const PatchInfo* below = FindPatchBelow(patches[i], patches.subspan(i + 1));
        if (below != nullptr) statistics.Add(below->centre.y - patches[i].centre.y);
    }
    return statistics;
}

/// The interval along an axis on which no two patches are neighbours.
Interval EstimateInterval(float areaLength, float patchLength, uint32_t count) {
    // The area runs from the outer edge of the first patch to that of the last, so without one
    // patch length it holds count - 1 intervals. An area of 108 with 4 patches of 18 gives (108 -
    // 18) / 3 = 30. The result is never less than the patch length, as patches would otherwise
    // overlap.
    const float interval =
        count >= 2 ? std::max((areaLength - patchLength) / static_cast<float>(count - 1), patchLength) : patchLength;
    return {interval, interval, interval};
}

struct Side {
    cv::Point2d start;
    cv::Point2d end;
};

/// From a corner of the first to a corner of the last patch of one row or column.
std::optional<Side> FindSide(Patches patches, uint16_t PatchInfo::*line, uint32_t index, cv::Point Quad::*startCorner,
                             cv::Point Quad::*endCorner) {
    // `index` is wider than the patch's own field, so the index that a count of 0 wraps to matches
    // no patch.
    const auto isOnLine = [&](const PatchInfo& patch) { return patch.*line == index; };
    const auto first = std::find_if(patches.begin(), patches.end(), isOnLine);
    if (first == patches.end()) return std::nullopt;
    // By the sort order, first and last are the leftmost and rightmost patch of a row, or the top
    // and bottom one of a column. A line with a single patch takes both corners from it.
    const auto last = std::find_if(patches.rbegin(), patches.rend(), isOnLine);
    return Side{first->quad.*startCorner, last->quad.*endCorner};
}

// Treats both sides as endless lines, so the crossing may lie beyond their ends.
bool Intersect(const Side& a, const Side& b, cv::Point& crossing) {
    const cv::Point2d alongA = a.end - a.start;
    const cv::Point2d alongB = b.end - b.start;
    const double determinant = alongA.cross(alongB);
    // The ends are whole pixels, so the determinant of parallel sides, or of a side without
    // length, is exactly 0.
    if (determinant == 0) return false;
    // For a from (0,0) to (10,0) and b from (4,-2) to (4,8) the share is 40 / 100 = 0.4 of a,
    // which gives (4,0).
    crossing = RoundPoint(a.start + (b.start - a.start).cross(alongB) / determinant * alongA);
    return true;
}

void LogSides(const Side& top, const Side& bottom, const Side& left, const Side& right) {
    Log_printf_("  topLeft(%G %G) topRight(%G %G)\n", top.start.x, top.start.y, top.end.x, top.end.y);
    Log_printf_("  leftTop(%G %G) rightTop(%G %G)\n", left.start.x, left.start.y, right.start.x, right.start.y);
    Log_printf_("  bottomLeft(%G %G) bottomRight(%G %G)\n", bottom.start.x, bottom.start.y, bottom.end.x, bottom.end.y);
    Log_printf_("  leftBottom(%G %G) rightBottom(%G %G)\n", left.end.x, left.end.y, right.end.x, right.end.y);
}

/// The corners are the crossings of the sides, so that an area with a short last row still gets all four.
bool CalcOutline(PatchList& list) {
    const auto top = FindSide(list.patches, &PatchInfo::row, 0, &Quad::lt, &Quad::rt);
    const auto bottom = FindSide(list.patches, &PatchInfo::row, list.rows - 1, &Quad::lb, &Quad::rb);
    const auto left = FindSide(list.patches, &PatchInfo::col, 0, &Quad::lt, &Quad::lb);
    const auto right = FindSide(list.patches, &PatchInfo::col, list.cols - 1, &Quad::rt, &Quad::rb);
    if (!top || !bottom || !left || !right) return false;
    // Logged before the crossings are computed, so the sides can be read in the log even when two
    // of them turn out parallel.
    LogSides(*top, *bottom, *left, *right);

    Quad& outline = list.rect_;
    // The corners are written straight into the list one by one; a failure leaves those already
    // computed in place.
    return Intersect(*top, *left, outline.lt) && Intersect(*top, *right, outline.rt) &&
           Intersect(*bottom, *right, outline.rb) && Intersect(*bottom, *left, outline.lb);
}

void LogGeometry(const PatchList& list) {
    if (!Log_isOpen()) return;
    const Interval& x = list.intervalX;
    const Interval& y = list.intervalY;
    // The deviation from the average: a minimum of 9 against an average of 10 prints as -10.0%.
    const auto percent = [](double extreme, double average) { return (extreme / average - 1) * 100; };
    Log_printf_("  PatchCount(rows:%u cols:%u)\n", list.rows, list.cols);
    Log_printf_("  AreaSize: (%G %G)\n", list.areaSize.width, list.areaSize.height);
    Log_printf_("  PatchSize(ave): (%G %G)\n", list.patchSize.width, list.patchSize.height);
    Log_printf_("  PatchInterval(ave): (%G %G)\n", x.average, y.average);
    Log_printf_("  PatchInterval(min): (%G %G) (%+.1f%% %+.1f%%)\n", x.minimum, y.minimum,
                percent(x.minimum, x.average), percent(y.minimum, y.average));
    Log_printf_("  PatchInterval(max): (%G %G) (%+.1f%% %+.1f%%)\n", x.maximum, y.maximum,
                percent(x.maximum, x.average), percent(y.maximum, y.average));
    PrintQuad(list.rect_, "  Rect");
    Log_printf_("  ConfidenceFlags: 0x%08X\n", list.confidenceFlags);
    Log_confidenceFlags_(list.confidenceFlags);
}

}  // namespace

// Adds up the side vectors of all patches and normalises the sum, so longer sides weigh more and
// no angles need averaging. Ignored patches take part as well.
void PatchList::CalcAngle() {
    Log_puts_("VQ::PatchList::CalcAngle\n");
    cv::Point sumLR;
    cv::Point sumTB;
    for (const PatchInfo& patch : patches) {
        // The names bind in the order in which Quad declares its corners, not in walking order.
        const auto& [lt, rt, lb, rb] = patch.quad;
        sumLR += (rt - lt) + (rb - lb);
        sumTB += (lb - lt) + (rb - rt);
    }
    // The columns vote too, turned by a quarter.
    cv::Point2d along(sumLR.x + sumTB.y, sumLR.y - sumTB.x);
    // With sumLR (20,2) and sumTB (-2,20) the turned columns add (20,2), giving (40,4) before the
    // division. A zero sum, as from an empty list, is left undivided and becomes the direction.
    if (const double length = cv::norm(along); length > 0) along /= length;
    direction = along;

    Log_printf_("  sumLR(%d %d) sumTB(%d %d) direction(%G %G)\n", sumLR.x, sumLR.y, sumTB.x, sumTB.y, along.x, along.y);
    Log_printf_("  degree(CW):%G cos:%G sin:%G\n", ToDegrees(std::atan2(along.y, along.x)), direction.x, direction.y);
}

// The steps build on each other: the outline yields the area size, and the estimated intervals
// need both that and the patch size.
bool PatchList::CalcGeometry() {
    const ResultScope scope("VQ::PatchList::CalcGeometry");
    // Cleared first so that an early return leaves no values of an earlier run in these four
    // fields.
    patchSize = areaSize = {};
    intervalX = intervalY = {};
    // An empty list counts as success, with sizes and intervals of 0; rect_ is not touched.
    if (patches.empty()) return scope.ReturnOk(true);

    patchSize = AveragePatchSize(patches);
    const IntervalStatistics measuredX = MeasureIntervalsX(patches);
    const IntervalStatistics measuredY = MeasureIntervalsY(patches);
    intervalX = measuredX.Result();
    intervalY = measuredY.Result();

    // On failure the patch size and the measured intervals stay set, while the area size remains
    // 0.
    if (!CalcOutline(*this)) return scope.ReturnOk(false);
    PrintQuad(rect_, "  rect_");
    areaSize = SumOfSides(rect_) / 2.0;

    // Only an axis without a single pair of neighbours is estimated, for instance X in a list of
    // one column.
    if (measuredX.IsEmpty()) intervalX = EstimateInterval(areaSize.width, patchSize.width, cols);
    if (measuredY.IsEmpty()) intervalY = EstimateInterval(areaSize.height, patchSize.height, rows);
    LogGeometry(*this);
    return scope.ReturnOk(true);
}

}  // namespace VQ
