#include "randomsheets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/rounding.h"

namespace {

using Areas = std::vector<sim::AreaDesign>;

/// Lengths are in millimetres.
class Designer {
public:
    explicit Designer(uint32_t seed) : random_(seed * 0xD1B54A32D192ED03ULL) {}

    double Between(double low, double high) { return random_.uniform(low, high); }
    bool Chance(double share) { return Between(0, 1) < share; }

    Areas Butted(const cv::Rect2d& room) { return {Matrix(room, PatchSize(room, 6, 30), {})}; }

    Areas Gapped(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 6, 30);
        const double gap = Gap(size);
        return {Matrix(room, size, {gap, gap})};
    }

    Areas WithSpacers(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 6, 30);
        const double gap = Gap(size);
        const auto spacers =
            Pick<sim::Spacers>({sim::Spacers::BetweenColumns, sim::Spacers::BetweenRows, sim::Spacers::Grid});
        sim::AreaDesign area =
            Matrix(room, size,
                   {spacers == sim::Spacers::BetweenRows ? 0 : gap, spacers == sim::Spacers::BetweenColumns ? 0 : gap});
        area.spacers = spacers;
        return {area};
    }

    /// One above the other, with room for labels between them.
    Areas TwoAreas(const cv::Rect2d& room) {
        constexpr double kDistance = 16;
        const cv::Size2d half(room.width, (room.height - kDistance) / 2);
        const cv::Rect2d lower(room.tl() + cv::Point2d(0, half.height + kDistance), half);
        return {Butted({room.tl(), half})[0], Gapped(lower)[0]};
    }

    Areas Strip(const cv::Rect2d& room) {
        sim::AreaDesign area = Matrix(room, PatchSize(room, 7, 15), {});
        (Chance(0.5) ? area.rows : area.cols) = 1;
        area.missingInLastRow = 0;
        return {area};
    }

    Areas Isolated(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 18, 30);
        const double gap = std::min(size.width, size.height) * Between(0.16, 0.2);
        sim::AreaDesign area = Matrix(room, size, {gap, gap});
        area.palette = sim::Palette::Strong;
        return {area};
    }

    Areas Isis(const cv::Rect2d& room) {
        const cv::Point2d marks(5, 14);  // The diamonds beside the rows, and the bar.
        const cv::Rect2d inner(room.tl() + marks, room.br() - marks);
        sim::AreaDesign area = Matrix(inner, PatchSize(inner, 6, 12), {});
        area.isisBar = Chance(0.5) ? sim::IsisBar::Top : sim::IsisBar::Bottom;
        area.hasLabels = false;
        return {area};
    }

    /// Its last column holds from one patch to all but one, from the top; it is drawn as an area of its own.
    Areas ShortLastColumn(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 6, 30);
        sim::AreaDesign area = Matrix(room, size, Chance(0.5) ? cv::Size2d(Gap(size), Gap(size)) : cv::Size2d());
        area.missingInLastRow = 0;
        sim::AreaDesign lastColumn = area;
        area.cols -= 1;
        lastColumn.origin.x += area.cols * area.Pitch().width;
        lastColumn.cols = 1;
        lastColumn.rows = random_.uniform(1, area.rows);
        lastColumn.hasLabels = false;
        return {area, lastColumn};
    }

    /// The bars are drawn by `BlackBarsBetweenRows`.
    Areas BlackRowSpacers(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 6, 30);
        const double bar = Between(0.8, 1.2);
        return {Matrix(room, size, {Chance(0.5) ? Gap(size) : 0, bar})};
    }

    template <typename Value>
    Value Pick(std::initializer_list<Value> values) {
        return values.begin()[random_.uniform(0, static_cast<int>(values.size()))];
    }

private:
    /// Small sizes are commoner, as they are on real targets. At least three fit into the room either way.
    cv::Size2d PatchSize(const cv::Rect2d& room, double smallest, double largest) {
        const double limit = std::min({largest, room.width / 3.6, room.height / 3.6});
        const double width = smallest * std::pow(limit / smallest, Between(0, 1));
        return {width, Chance(0.7) ? width : std::clamp(width * Between(0.7, 1.4), smallest, limit)};
    }

    double Gap(const cv::Size2d& patch) { return Between(0.5, std::min({2.0, patch.width / 6, patch.height / 6})); }

    /// Somewhere in the room, and over at least half of it either way.
    sim::AreaDesign Matrix(const cv::Rect2d& room, const cv::Size2d& patchSize, const cv::Size2d& gap) {
        sim::AreaDesign area = {.origin = room.tl(), .patchSize = patchSize, .gap = gap};
        area.cols = std::max(Truncate(room.width * Between(0.5, 1) / area.Pitch().width), 3);
        area.rows = std::max(Truncate(room.height * Between(0.5, 1) / area.Pitch().height), 3);
        const cv::Size2d slack = room.size() - area.Outline().size();
        area.origin.x += Between(0, slack.width);
        area.origin.y += Between(0, slack.height);
        area.missingInLastRow = Chance(0.2) ? random_.uniform(0, area.cols / 2 + 1) : 0;
        area.palette = Chance(0.8) ? sim::Palette::Target : sim::Palette::Strong;
        area.hasLabels = Chance(0.5);
        return area;
    }

    cv::RNG random_;
};

/// Black, over the whole width of each area and filling the gaps between its rows.
std::vector<sim::Shape> BlackBarsBetweenRows(const Areas& areas) {
    std::vector<sim::Shape> bars;
    for (const sim::AreaDesign& area : areas) {
        const cv::Rect2d outline = area.Outline();
        for (int row = 1; row < area.rows; ++row) {
            const double top = area.PatchRect(row - 1, 0).br().y;
            bars.push_back({{outline.x, top, outline.width, area.gap.height}});
        }
    }
    return bars;
}

struct Kind {
    const char* name;
    Areas (Designer::*design)(const cv::Rect2d&);
    std::vector<sim::Shape> (*shapes)(const Areas&) = nullptr;
};

constexpr std::array<Kind, 7> kFirstKinds = {{{"butted", &Designer::Butted},
                                              {"gapped", &Designer::Gapped},
                                              {"spacers", &Designer::WithSpacers},
                                              {"two areas", &Designer::TwoAreas},
                                              {"strip", &Designer::Strip},
                                              {"isolated", &Designer::Isolated},
                                              {"iSis", &Designer::Isis}}};

/// They take turns after the first kinds' seeds, so that those still draw the sheets that they always drew.
constexpr std::array<Kind, 2> kLaterKinds = {
    {{"short col", &Designer::ShortLastColumn}, {"black bars", &Designer::BlackRowSpacers, &BlackBarsBetweenRows}}};

const Kind& KindOf(uint32_t seed) {
    const uint32_t later = seed - 1 - kSeedsOfFirstKinds;
    return seed <= kSeedsOfFirstKinds ? kFirstKinds[seed % kFirstKinds.size()]
                                      : kLaterKinds[later % kLaterKinds.size()];
}

/// The part of the paper that leaves room for a caption and labels, and that the head can reach.
cv::Rect2d PrintableArea(const cv::Size2d& paper) {
    return {cv::Point2d(18, 26), cv::Point2d(paper) - cv::Point2d(14, 36)};
}

/// In degrees: a wide sheet must still fit the sensor.
double LargestSkew(const cv::Size2d& paper) {
    const double slack = sim::kSensorWidth / sim::kPixelsPerMm - paper.width;
    return std::min(3.0, ToDegrees(0.5 * slack / paper.height));
}

}  // namespace

RandomSheet MakeRandomSheet(uint32_t seed) {
    Designer designer(seed);
    const Kind& kind = KindOf(seed);
    const cv::Size2d paper = designer.Pick({sim::kA5, sim::kA5, sim::kA4, sim::kA4, sim::kA4, sim::kA3});
    RandomSheet sheet = {kind.name,
                         {.size = paper,
                          .paperLevel = Truncate(designer.Between(200, 221)),
                          .areas = (designer.*kind.design)(PrintableArea(paper)),
                          .caption = designer.Chance(0.7) ? "Profile target, page 1 of 2" : "",
                          .hasCropMarks = designer.Chance(0.5),
                          .seed = seed},
                         {.position = designer.Between(0.1, 0.9),
                          .skew = designer.Between(-1, 1) * LargestSkew(paper),
                          .stretch = designer.Between(0.995, 1.005)},
                         {.blur = designer.Between(0.5, 1.1),
                          .noise = designer.Between(1, 2.5),
                          .dustStreaks = designer.Pick({0, 0, 1, 3}),
                          .deadLines = designer.Pick({0, 0, 0, 2}),
                          .seed = seed}};
    if (kind.shapes != nullptr) sheet.design.shapes = kind.shapes(sheet.design.areas);
    return sheet;
}
