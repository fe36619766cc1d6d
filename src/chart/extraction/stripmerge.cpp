// Everything here is written for horizontal strips. For vertical ones the boxes are transposed on the way in and out,
// so that "left" and "right" are always a strip's ends.

#include "chart/extraction/stripmerge.h"

#include <algorithm>
#include <span>

#include "diagnostics/log.h"
#include "geometry/parameters.h"

namespace {

/// Lengths in pixels.
struct StripRules {
    // A box this far above or below the strip still counts as in line with it.
    int tolerance;  ///< Across the strip.
    int gapReach;   ///< Along it.
    int widthMax;   ///< Across it, of a strip that takes hooks: a patch's.
    // The margins are measured from the sheet's borders and give the first limits for growth; a
    // tall chart may tighten them.
    int leftMargin;
    int rightMargin;
    // The names of the ends as they appear on the sheet, for the log.
    const char* leftEdge;
    const char* rightEdge;
    bool takesAnyGapOnTheLeft;  ///< Otherwise only those that lie across the strip.
};

constexpr StripRules kHorizontalRules{.tolerance = gl_nStripToleranceY,
                                      .gapReach = gl_nGapMergeReachX,
                                      .widthMax = gl_nPatchHeightMax,
                                      .leftMargin = gl_nStripPaperMarginLeft,
                                      .rightMargin = gl_nStripPaperMarginRight,
                                      .leftEdge = "left",
                                      .rightEdge = "right",
                                      .takesAnyGapOnTheLeft = false};
// Transposing turns a vertical strip's top into its left end, hence the top and bottom margins
// here and a tolerance measured along X.
constexpr StripRules kVerticalRules{.tolerance = gl_nStripToleranceX,
                                    .gapReach = gl_nGapMergeReachY,
                                    .widthMax = gl_nPatchWidthMax,
                                    .leftMargin = gl_nStripPaperMarginTop,
                                    .rightMargin = gl_nStripPaperMarginBottom,
                                    .leftEdge = "top",
                                    .rightEdge = "bottom",
                                    .takesAnyGapOnTheLeft = true};

enum class End { Left, Right };

using Charts = std::span<const std::unique_ptr<ChartImageBase>>;

// A chart that was taken has a cleared quad, whose box has no extent and so is caught here.
bool IsEmpty(const Bounds& box) { return box.left == box.right || box.top == box.bottom; }

// With a tolerance of 10, a strip in rows 100 to 150 shares rows with a box that begins at 160,
// but not with one that begins at 161.
bool SharesRows(const Bounds& strip, const Bounds& other, int tolerance) {
    return other.top <= strip.bottom + tolerance && other.bottom >= strip.top - tolerance;
}

// A box inside another does not enlarge their union. Equal boxes contain each other.
bool Contains(const Bounds& outer, const Bounds& inner) { return Union(outer, inner) == outer; }

/// One strip while it grows.
class GrowingStrip {
public:
    // Keeps a reference to the chart, so copies of this object grow the same strip. The limits are
    // in transposed coordinates for a vertical strip, like all the boxes here.
    GrowingStrip(StripChartImage& chart, const cv::Size& sheetSize, const Bounds& paperInnerBounds)
        : chart_(chart),
          rules_(chart.orientation == Axis::X ? kHorizontalRules : kVerticalRules),
          paper_(Lying(paperInnerBounds)),
          leftLimit_(rules_.leftMargin),
          rightLimit_((chart.orientation == Axis::X ? sheetSize.width : sheetSize.height) - rules_.rightMargin) {}

    /// A strip that another has taken is empty.
    bool IsAlive() const { return !IsEmpty(Box()); }

    /// Takes the charts that touch a long side. A much higher chart beyond an end is something else, and limits it.
    void MergeNeighbours(Charts later) {
        // Beside a strip 40 high, a chart must be more than 60 high to set a limit.
        constexpr double kMaxHeightRatio = 1.5;
        for (const auto& chart : later) {
            // Read anew for each chart, because the one before may have made the strip grow.
            const Bounds strip = Box();
            const Bounds other = Lying(chart->quad.BoundingBox());
            if (IsEmpty(other)) continue;
            const Bounds both = Union(strip, other);
            // With a tolerance of 10, a strip in rows 100 to 150 takes a chart in rows 155 to 200
            // and then covers rows 100 to 199.
            if (std::abs(strip.bottom - other.top) < rules_.tolerance) {
                Take(*chart, {both.left, strip.top, both.right, other.bottom});
            } else if (std::abs(strip.top - other.bottom) < rules_.tolerance) {
                Take(*chart, {both.left, other.top, both.right, strip.bottom});
            } else if (SharesRows(strip, other, 0) &&
                       other.bottom - other.top > kMaxHeightRatio * (strip.bottom - strip.top)) {
                // The limit stays in force for the band, the hooks and the gaps, so this method
                // has to run before those. A chart that overlaps the strip's columns sets none.
                if (strip.right <= other.left) rightLimit_ = std::min(rightLimit_, other.left);
                if (other.right <= strip.left) leftLimit_ = std::max(leftLimit_, other.right);
            }
        }
    }

    /// Takes the charts that lie in line with the strip, however far away.
    void MergeBand(Charts later) {
        for (const auto& chart : later) {
            const Bounds strip = Box();
            const Bounds other = Lying(chart->quad.BoundingBox());
            if (IsEmpty(other) || !SharesRows(strip, other, rules_.tolerance)) continue;
            if (strip.left <= other.left && other.right <= strip.right) {
                // It adds no length, so it is emptied and the strip keeps its box. This also
                // clears charts that lie between the strip and a more distant one taken earlier:
                // with columns 100 to 300 joined to 500 to 600, a chart at 350 to 450 is now
                // inside.
                chart->quad = {};
            } else if ((other.left >= strip.right && other.right <= rightLimit_) ||
                       (other.right <= strip.left && other.left >= leftLimit_)) {
                Take(*chart, Union(strip, other));
            }
        }
    }

    void MergeHooks(std::vector<HookAreaRecord>& hooks) {
        for (auto hook = hooks.begin(); hook != hooks.end();) {
            // A hook that was taken is erased, so that no other strip can claim it.
            hook = TakeHook(Lying(hook->box)) ? hooks.erase(hook) : hook + 1;
        }
    }

    /// Each gap that is taken brings others within reach, so the search then starts again.
    void MergeGaps(std::vector<GapAreaRecord>& gaps, End end) {
        const bool takesAny = end == End::Left && rules_.takesAnyGapOnTheLeft;
        for (auto gap = gaps.begin(); gap != gaps.end();) {
            if ((takesAny || gap->orientation != chart_.orientation) && TakeGap(Lying(gap->box), end)) {
                gaps.erase(gap);
                // Erasing invalidates the iterator, and the strip's new end may now reach gaps
                // that were refused before. The search ends because each restart has one gap
                // fewer.
                gap = gaps.begin();
            } else {
                ++gap;
            }
        }
    }

private:
    // Used in both directions, from the sheet to the lying strip and back.
    Bounds Lying(const Bounds& box) const { return chart_.orientation == Axis::X ? box : Transposed(box); }
    Bounds Box() const { return Lying(chart_.quad.BoundingBox()); }

    /// Every merge stops a pixel short on the right and at the bottom.
    void GrowTo(const Bounds& box) {
        // A union that ends at 400 becomes a quad that ends at 399. The lower bound keeps a box
        // without extent from turning inside out.
        chart_.quad =
            Quad::Of(Lying({box.left, box.top, std::max(box.right - 1, box.left), std::max(box.bottom - 1, box.top)}));
    }

    // `grown` must be worked out from both boxes beforehand, as the other quad is cleared here.
    // The empty quad marks the chart as taken until the caller removes it from the list.
    void Take(ChartImageBase& other, const Bounds& grown) {
        GrowTo(grown);
        other.quad = {};
    }

    bool TakeHook(const Bounds& hook) {
        // A hook may overlap the strip's end by this much: with the end at 400, one that begins at
        // 395 is taken and one at 394 is not. It may also pass the limit by as much.
        constexpr int kSlack = 5;  // pixels
        const Bounds strip = Box();
        if (!SharesRows(strip, hook, rules_.tolerance)) return false;
        // Wider than a patch, it is strips side by side, or a chart of many lines as long for its width as a strip,
        // and a mark beyond its end is no part of it.
        if (strip.bottom - strip.top > rules_.widthMax) return false;
        // Unlike a gap, a hook has no reach to keep to; only the limit bounds its distance.
        if (hook.left + kSlack >= strip.right && hook.right - kSlack <= rightLimit_) {
            if (IsAtPaperEdge("Hook", hook, End::Right)) return false;
        } else if (hook.right - kSlack <= strip.left && hook.left + kSlack >= leftLimit_) {
            if (IsAtPaperEdge("Hook", hook, End::Left)) return false;
        } else {
            return false;
        }
        // The strip also grows in height here, whereas a gap only lengthens it.
        GrowTo(Union(strip, hook));
        return true;
    }

    bool TakeGap(const Bounds& gap, End end) {
        if (IsAtPaperEdge("Gap", gap, end)) return false;
        const Bounds strip = Box();
        const auto isInBand = [&](int y) {
            return IsInRange(strip.top - rules_.tolerance, y, strip.bottom + rules_.tolerance);
        };
        // The whole gap must fit within the reach. With the end at 400 and a reach of 50, a gap
        // from 410 to 430 is near enough, but one that ends at 460 is not.
        const bool isInReach =
            end == End::Right
                ? gap.left >= strip.right && gap.right <= std::min(rightLimit_, strip.right + rules_.gapReach)
                : gap.right <= strip.left && gap.left >= std::max(leftLimit_, strip.left - rules_.gapReach);
        // One long or short edge in the band is enough. For rows 100 to 150 and a tolerance of 10,
        // a gap in rows 80 to 155 passes, but one in rows 50 to 200 sticks out on both sides and
        // is refused.
        if (!isInReach || !(isInBand(gap.top) || isInBand(gap.bottom))) return false;
        GrowTo({std::min(strip.left, gap.left), strip.top, std::max(strip.right, gap.right), strip.bottom});
        return true;
    }

    bool IsAtPaperEdge(const char* kind, const Bounds& fragment, End end) const {
        // Only a fragment wholly beyond the bound is ignored. With the right bound at 2000, one
        // that begins at 1990 may still be taken, and one that begins at 2001 may not.
        if (end == End::Right ? fragment.left <= paper_.right : fragment.right >= paper_.left) return false;
        PrintQuad(Quad::Of(Lying(fragment)), kind, "");
        Log_printf_(" is close to the %s paper edge.  Ignored.\n",
                    end == End::Right ? rules_.rightEdge : rules_.leftEdge);
        return true;
    }

    StripChartImage& chart_;
    const StripRules& rules_;
    Bounds paper_;
    int leftLimit_;
    int rightLimit_;
};

// Works in sheet coordinates, so the slack is put across the strips: on Y for horizontal ones, on
// X for vertical ones. A gap inside a chart of any type is a part of that chart, and would
// otherwise be offered to strips in a later pass.
void RemoveGapsInsideCharts(Axis orientation, std::vector<GapAreaRecord>& gaps, const ChartImageList& charts) {
    const cv::Point slack =
        orientation == Axis::X ? cv::Point(0, kHorizontalRules.tolerance) : cv::Point(kVerticalRules.tolerance, 0);
    for (const auto& chart : charts) {
        const Bounds box = chart->quad.BoundingBox();
        const Bounds widened{box.left - slack.x, box.top - slack.y, box.right + slack.x, box.bottom + slack.y};
        std::erase_if(gaps, [&](const GapAreaRecord& gap) { return Contains(widened, gap.box); });
    }
}

}  // namespace

// Goes in rounds: charts first, then hooks, then gaps, so that the strips have their full length
// from charts before fragments are handed out. Fragments that are taken or lie inside charts are
// removed from the caller's lists.
void MergeStrips(Axis orientation, const cv::Size& sheetSize, const Bounds& paperInnerBounds, Fragments& fragments,
                 const ChartImageList& charts) {
    std::vector<GrowingStrip> strips;
    for (auto chart = charts.begin(); chart != charts.end(); ++chart) {
        auto* stripChart = dynamic_cast<StripChartImage*>(chart->get());
        if (stripChart == nullptr || stripChart->orientation != orientation) continue;
        GrowingStrip strip(*stripChart, sheetSize, paperInnerBounds);
        if (!strip.IsAlive()) continue;
        // A strip looks only at charts after it in the list, so of two that belong together the
        // earlier one survives. For the same reason a strip that is already stored cannot be
        // emptied by a later one.
        const Charts later(chart + 1, charts.end());
        strip.MergeNeighbours(later);
        strip.MergeBand(later);
        strips.push_back(strip);
    }
    for (GrowingStrip& strip : strips) strip.MergeHooks(fragments.hooks);
    // Strips earlier in the list have first choice of the gaps, and each finishes its right end
    // before its left.
    for (GrowingStrip& strip : strips) {
        strip.MergeGaps(fragments.gaps, End::Right);
        strip.MergeGaps(fragments.gaps, End::Left);
    }
    RemoveGapsInsideCharts(orientation, fragments.gaps, charts);
}
