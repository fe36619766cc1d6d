#include "chart/extraction/stripsplit.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <span>
#include <utility>
#include <vector>

#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/imageprojection.h"
#include "imaging/utilfuncs.h"

namespace {

/// Positions across a strip; both belong to the band.
struct Band {
    int first;
    int last;
};

/// Across a strip, in pixels.
struct BandLimits {
    int minWidth;
    int maxWidth;
    int minPatchSize;
};

constexpr BandLimits kHorizontalLimits{gl_nGapHeightMin, gl_nGapHeightMax, gl_nPatchHeightMin};
constexpr BandLimits kVerticalLimits{gl_nGapWidthMin, gl_nGapWidthMax, gl_nPatchWidthMin};

int BlankLevel(const std::vector<int>& profile) {
    constexpr double kBlankShare = 0.1;
    return Truncate(kBlankShare * std::ranges::max(profile));
}

std::vector<Band> FindBlankBands(const std::vector<int>& profile, const BandLimits& limits) {
    constexpr double kMaxChangeShare = 0.05;
    if (profile.empty()) return {};
    const int blankLevel = BlankLevel(profile);
    const int maxChange = Truncate(kMaxChangeShare * std::ranges::max(profile));
    const int size = static_cast<int>(profile.size());
    const auto staysBlank = [&](int next) {
        return profile[next] <= blankLevel && std::abs(profile[next] - profile[next - 1]) <= maxChange;
    };

    std::vector<Band> bands;
    for (int first = 0, last = 0; first < size; first = ++last) {
        if (profile[first] > blankLevel) continue;
        while (last + 1 < size && staysBlank(last + 1)) ++last;
        if (IsInRange(limits.minWidth, last - first, limits.maxWidth) && first > limits.minPatchSize &&
            size - last > limits.minPatchSize) {
            bands.push_back({first, last});
        }
    }
    return bands;
}

/// A piece of a strip, seen along the strip: the ink at each place, and the gaps between its patches (blank bands with
/// a patch's length of ink on either side, not a stretch of a patch as pale as the paper, which noise can part).
struct PieceAlong {
    std::vector<int> profile;
    int blankLevel = 0;
    std::vector<Band> gaps;

    bool IsBlankAt(int place) const { return profile[place] <= blankLevel; }
};

/// The piece of `ink` from `from` to `to` across the strip.
PieceAlong SeeAlong(const cv::Mat& ink, Axis orientation, int from, int to) {
    const bool isHorizontal = orientation == Axis::X;
    const cv::Rect piece =
        isHorizontal ? cv::Rect(0, from, ink.cols, to - from) : cv::Rect(from, 0, to - from, ink.rows);
    std::vector<int> profile = ImageProjection(ink(piece)).CalcSums(orientation);
    const int blankLevel = BlankLevel(profile);
    const BandLimits& limits = isHorizontal ? kVerticalLimits : kHorizontalLimits;
    std::vector<Band> gaps = FindBlankBands(profile, limits);
    const auto isInk = [&](int first) {
        const auto stretch = std::span(profile).subspan(first, limits.minPatchSize);
        return std::ranges::all_of(stretch, [&](int ink) { return ink > blankLevel; });
    };
    std::erase_if(gaps,
                  [&](const Band& gap) { return !isInk(gap.first - limits.minPatchSize) || !isInk(gap.last + 1); });
    return {std::move(profile), blankLevel, std::move(gaps)};
}

/// Two pieces with gaps, each blank in the middle of every gap of the other (a gap there too, or a patch as pale as the
/// paper), are rows of one chart whose patches stand in columns: the band between them is a gap of that chart.
bool AreRowsOfOneChart(const PieceAlong& one, const PieceAlong& other) {
    const auto isBlankAtTheGapsOf = [](const PieceAlong& piece, const PieceAlong& beside) {
        return !beside.gaps.empty() && std::ranges::all_of(beside.gaps, [&](const Band& gap) {
            return piece.IsBlankAt((gap.first + gap.last) / 2);
        });
    };
    return isBlankAtTheGapsOf(one, other) && isBlankAtTheGapsOf(other, one);
}

std::vector<Bounds> SplitAtBlankBands(const StripChartImage& strip, const cv::Mat& ink) {
    const bool isHorizontal = strip.orientation == Axis::X;
    const auto lying = [&](const Bounds& box) { return isHorizontal ? box : Transposed(box); };
    const cv::Mat stripInk = ink({strip.quad.lt, CalcQuadSideLengths(strip.quad)});
    const Bounds whole = lying(strip.quad.BoundingBox());
    const std::vector<Band> bands = FindBlankBands(ImageProjection(stripInk).CalcSums(OtherAxis(strip.orientation)),
                                                   isHorizontal ? kHorizontalLimits : kVerticalLimits);
    const int across = isHorizontal ? stripInk.rows : stripInk.cols;
    std::vector<PieceAlong> between;  // the pieces between the bands
    for (size_t band = 0; band <= bands.size(); ++band) {
        between.push_back(SeeAlong(stripInk, strip.orientation, band == 0 ? 0 : bands[band - 1].last,
                                   band < bands.size() ? bands[band].first : across));
    }

    std::vector<Bounds> pieces;
    int top = whole.top;
    for (size_t band = 0; band < bands.size(); ++band) {
        if (AreRowsOfOneChart(between[band], between[band + 1])) continue;
        pieces.push_back(lying({whole.left, top, whole.right, whole.top + bands[band].first}));
        top = whole.top + bands[band].last;
    }
    pieces.push_back(lying({whole.left, top, whole.right, whole.bottom}));
    return pieces;
}

/// Ink is 255. The threshold parts ink from paper on the paper alone: the backdrop around the paper and the image's
/// white margins would outnumber the ink, and on a grey paper part the paper from them instead.
cv::Mat InkOf(const cv::Mat& sheet, const Bounds& paperInnerBounds) {
    const Bounds paper = paperInnerBounds.ClippedTo(Bounds::Of({{}, sheet.size()}));
    const cv::Mat onPaper = paper.IsEmpty() ? sheet : sheet(paper.Rect());
    cv::Mat ink;
    const double level = cv::threshold(onPaper, ink, 0, kWhite, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::threshold(sheet, ink, level, kWhite, cv::THRESH_BINARY_INV);
    return ink;
}

}  // namespace

void SplitStrips(Axis orientation, const VQImageBase& sheet, const Bounds& paperInnerBounds, ChartImageList& charts) {
    cv::Mat ink;  // made for the first strip; most sheets have none
    for (size_t i = 0, count = charts.Number(); i < count; ++i) {
        auto* strip = dynamic_cast<StripChartImage*>(charts.GetAt(i));
        if (strip == nullptr || strip->orientation != orientation) continue;
        if (ink.empty()) ink = InkOf(sheet.image, paperInnerBounds);

        const std::vector<Bounds> pieces = SplitAtBlankBands(*strip, ink);
        strip->CutFrom(sheet, pieces.front().Rect());
        for (auto piece = pieces.begin() + 1; piece != pieces.end(); ++piece) {
            auto chart = CreateChartImage(ChartType::Strip, *strip);
            chart->CutFrom(sheet, piece->Rect());
            charts.Add(std::move(chart));
        }
    }
}
