#include "randomsheets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/rounding.h"
#include "simulator/sheet/palette.h"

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

    /// Half of them end in a short last row, where the paper's texture shows in the empty cells.
    Areas Grained(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 6, 30);
        sim::AreaDesign area = Matrix(room, size, Chance(0.5) ? cv::Size2d(Gap(size), Gap(size)) : cv::Size2d());
        area.missingInLastRow = Chance(0.5) ? random_.uniform(1, area.cols) : 0;
        return {area};
    }

    /// Fed turned 180°, so that the empty cells lie at the start of the first row or column of the scan.
    Areas ShortLastRowOrColumn(const cv::Rect2d& room) {
        if (Chance(0.5)) return ShortLastColumn(room);
        const cv::Size2d size = PatchSize(room, 6, 30);
        sim::AreaDesign area = Matrix(room, size, Chance(0.5) ? cv::Size2d(Gap(size), Gap(size)) : cv::Size2d());
        area.missingInLastRow = random_.uniform(1, area.cols);
        return {area};
    }

    /// Row labels that touch the first column, and column labels below crop marks in line with the chart's sides.
    /// The marks are drawn by `CropMarksAboveAreas`.
    Areas CloseMarks(const cv::Rect2d& room) {
        constexpr double kRoomForMarks = 16;
        const cv::Rect2d below(room.tl() + cv::Point2d(0, kRoomForMarks), room.br());
        const cv::Size2d size = PatchSize(below, 6, 30);
        sim::AreaDesign area = Matrix(below, size, Chance(0.5) ? cv::Size2d(Gap(size), Gap(size)) : cv::Size2d());
        area.hasLabels = true;
        area.labelDistance = Between(0, 0.3);
        return {area};
    }

    /// Twelve columns, three times as tall as wide, like a profiling target scaled down to fit. Crop marks above it
    /// are drawn by `CropMarksAboveAreas`.
    Areas Tall(const cv::Rect2d& room) {
        constexpr int kColumns = 12;
        constexpr double kRoomForMarks = 16;
        const double ratio = Between(2.8, 3.4);
        const double height = room.height - kRoomForMarks;
        const double width = std::min(room.width, height / ratio) * Between(0.8, 1);
        const int rows = random_.uniform(24, 31);
        const double gap = Chance(0.5) ? Between(0.5, 1) : 0;
        sim::AreaDesign area = {
            .origin = room.tl() + cv::Point2d(Between(0, room.width - width), kRoomForMarks),
            .rows = rows,
            .cols = kColumns,
            .patchSize = cv::Size2d(width / kColumns, width * ratio / rows) - cv::Size2d(gap, gap),
            .gap = {gap, gap},
        };
        area.hasLabels = Chance(0.5);
        return {area};
    }

    /// Spacers of about 2 mm between the patches, black, grey or pale, as on targets for strip readers.
    Areas TonedSpacerStrip(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 7, 15);
        const double spacer = Between(1.6, 2.4);
        const bool isRow = Chance(0.5);
        sim::AreaDesign area = Matrix(room, size, isRow ? cv::Size2d(spacer, 0) : cv::Size2d(0, spacer));
        (isRow ? area.rows : area.cols) = 1;
        area.missingInLastRow = 0;
        area.spacers = isRow ? sim::Spacers::BetweenColumns : sim::Spacers::BetweenRows;
        for (int i = 1; i < area.PatchCount(); ++i) {
            area.spacerInks.push_back(Pick({sim::kBlackInk, sim::Ink{128, 128, 128}, sim::Ink{220, 220, 220}}));
        }
        return {area};
    }

    /// A chart of one of the first kinds, or one with a short last column.
    Areas OfFirstKinds(const cv::Rect2d& room) {
        const auto design = Pick({&Designer::Butted, &Designer::Gapped, &Designer::WithSpacers, &Designer::TwoAreas,
                                  &Designer::Strip, &Designer::Isolated, &Designer::Isis, &Designer::ShortLastColumn});
        return (this->*design)(room);
    }

    /// A last row, or a last column, of 1 to 20 empty places, on patches of any size; half of them fed turned, where
    /// the empty places come first.
    Areas ShortEnd(const cv::Rect2d& room) {
        constexpr int kEmptyMax = 20;
        const cv::Size2d size = PatchSize(room, 6, 30);
        sim::AreaDesign area = Matrix(room, size, Chance(0.5) ? cv::Size2d(Gap(size), Gap(size)) : cv::Size2d());
        area.missingInLastRow = 0;
        if (Chance(0.5)) {
            area.missingInLastRow = random_.uniform(1, std::min(kEmptyMax, area.cols - 1) + 1);
            return {area};
        }
        sim::AreaDesign lastColumn = area;
        area.cols -= 1;
        lastColumn.origin.x += area.cols * area.Pitch().width;
        lastColumn.cols = 1;
        lastColumn.rows -= random_.uniform(1, std::min(kEmptyMax, area.rows - 1) + 1);
        lastColumn.hasLabels = false;
        return {area, lastColumn};
    }

    /// A strip whose patches are parted by black spacers of about 2 mm, below a header bar that may overhang it. The
    /// bar is drawn by `HeaderBarsAboveAreas`.
    Areas SpacerStripUnderHeader(const cv::Rect2d& room) {
        constexpr double kRoomForHeader = 12;  // above the strip, and on either side for the bar's overhang
        const cv::Rect2d below(room.tl() + cv::Point2d(kRoomForHeader, kRoomForHeader),
                               room.br() - cv::Point2d(kRoomForHeader, 0));
        sim::AreaDesign area = Matrix(below, PatchSize(below, 7, 15), {Between(1.6, 2.4), 0});
        area.rows = 1;
        area.missingInLastRow = 0;
        area.spacers = sim::Spacers::BetweenColumns;
        area.spacerInks = {sim::kBlackInk};
        area.hasLabels = false;
        return {area};
    }

    /// A chart that the extraction may take apart: a quarter to nearly half of its patches are pale tints, which lie
    /// close to the paper, and a line of them may run across it.
    Areas ComingApart(const cv::Rect2d& room) {
        const cv::Size2d size = PatchSize(room, 6, 20);
        sim::AreaDesign area = Matrix(room, size, Chance(0.5) ? cv::Size2d(Gap(size), Gap(size)) : cv::Size2d());
        area.missingInLastRow = 0;
        area.inks = sim::ChooseInks(area.palette, area.PatchCount(), random_);
        const double paleShare = Between(0.25, 0.45);
        const int paleLine = Chance(0.5) ? random_.uniform(1, area.rows - 1) : -1;
        for (int i = 0; i < area.PatchCount(); ++i) {
            if (i / area.cols != paleLine && !Chance(paleShare)) continue;
            area.inks[i] = Pick({sim::Ink{240, 240, 240}, sim::Ink{250, 246, 225}, sim::Ink{232, 240, 250}});
        }
        return {area};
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

/// A black bar of 3 to 5 mm above each area, touching it or nearly, or 3 to 6 mm off it, as wide as the area or
/// overhanging it on both sides.
std::vector<sim::Shape> HeaderBarsAboveAreas(const Areas& areas) {
    std::vector<sim::Shape> bars;
    for (const sim::AreaDesign& area : areas) {
        const cv::Rect2d outline = area.Outline();
        cv::RNG random(static_cast<uint64_t>(outline.x * 1e6 + outline.width * 1e3));
        const double overhang = random.uniform(0, 2) == 0 ? 0 : random.uniform(2.0, 12.0);
        const double height = random.uniform(3.0, 5.0);
        const double distance = random.uniform(0, 2) == 0 ? random.uniform(0.0, 0.4) : random.uniform(3.0, 6.0);
        bars.push_back({{outline.x - overhang, outline.y - distance - height, outline.width + 2 * overhang, height}});
    }
    return bars;
}

/// A cross at either top corner of each area, at the distance at which a target's trim marks sit above it.
std::vector<sim::Shape> CropMarksAboveAreas(const Areas& areas) {
    constexpr double kAbove = 12;  // 141 pixels
    constexpr double kArm = 2.5;
    constexpr double kStroke = 0.2;
    std::vector<sim::Shape> marks;
    for (const sim::AreaDesign& area : areas) {
        const cv::Rect2d outline = area.Outline();
        for (const double x : {outline.x, outline.br().x}) {
            const cv::Point2d centre(x, outline.y - kAbove);
            marks.push_back({{centre.x - kArm, centre.y - kStroke / 2, 2 * kArm, kStroke}});
            marks.push_back({{centre.x - kStroke / 2, centre.y - kArm, kStroke, 2 * kArm}});
        }
    }
    return marks;
}

struct Kind {
    const char* name;
    Areas (Designer::*design)(const cv::Rect2d&);
    std::vector<sim::Shape> (*shapes)(const Areas&) = nullptr;
    bool isGrained = false;  ///< A paper with a texture of 2 to 3 levels.
    bool isTurned = false;   ///< Fed turned 180°.
    bool isLong = false;     ///< Drawn on A4 or A3, which leave room for its height.
    bool mayTurn = false;    ///< Fed turned 180° half the time.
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

/// After those, every kind takes turns, now on a sensor whose noise may reach 5 grey levels.
constexpr std::array<Kind, kKinds> kAllKinds = {{kFirstKinds[0],
                                                 kFirstKinds[1],
                                                 kFirstKinds[2],
                                                 kFirstKinds[3],
                                                 kFirstKinds[4],
                                                 kFirstKinds[5],
                                                 kFirstKinds[6],
                                                 kLaterKinds[0],
                                                 kLaterKinds[1],
                                                 {"grain", &Designer::Grained, nullptr, true},
                                                 {"turned", &Designer::ShortLastRowOrColumn, nullptr, false, true},
                                                 {"close marks", &Designer::CloseMarks, &CropMarksAboveAreas},
                                                 {"tall", &Designer::Tall, &CropMarksAboveAreas, false, false, true},
                                                 {"toned strip", &Designer::TonedSpacerStrip}}};

static_assert(kAllKinds.back().name != nullptr, "one for each kind");

/// After those, kinds whose paper's edges are hard to tell from the backing take turns.
struct EdgeKind {
    Kind kind;
    void (*roughen)(Designer&, RandomSheet&);
};

/// A loud sensor over a grained paper.
void LoudOverGrain(Designer& designer, RandomSheet& sheet) {
    sheet.flaws.noise = designer.Between(5, 6);
    sheet.design.paperGrain = designer.Between(2, 3);
}

/// A paper from a little darker than the backing to a little brighter.
void BrightPaper(Designer& designer, RandomSheet& sheet) {
    sheet.design.paperLevel = Truncate(designer.Between(230, 253));
}

const std::array<EdgeKind, kEdgeKinds> kEdgeKindList = {{{{"loud grain", &Designer::OfFirstKinds}, &LoudOverGrain},
                                                         {{"bright paper", &Designer::OfFirstKinds}, &BrightPaper}}};

bool IsEdgeTrial(uint32_t seed) { return seed > kSeedsBeforeEdgeKinds && seed <= kSeedsBeforeLineKinds; }

const EdgeKind& EdgeKindOf(uint32_t seed) { return kEdgeKindList[(seed - 1 - kSeedsBeforeEdgeKinds) % kEdgeKinds]; }

/// After all those, 30 sheets of each, with a noise of up to `kLoudestNoise`.
constexpr std::array<Kind, 3> kLineKinds = {{{"short end", &Designer::ShortEnd, nullptr, false, false, false, true},
                                             {"header strip", &Designer::SpacerStripUnderHeader, &HeaderBarsAboveAreas},
                                             {"apart", &Designer::ComingApart}}};

bool IsNoisy(uint32_t seed) { return seed > kSeedsOfFirstKinds + 2 * kSeedsOfLaterKind; }

const Kind& KindOf(uint32_t seed) {
    if (seed > kSeedsBeforeLineKinds) return kLineKinds[(seed - kSeedsBeforeLineKinds - 1) % kLineKinds.size()];
    if (IsEdgeTrial(seed)) return EdgeKindOf(seed).kind;
    const uint32_t later = seed - 1 - kSeedsOfFirstKinds;
    if (IsNoisy(seed)) return kAllKinds[(later - 2 * kSeedsOfLaterKind) % kAllKinds.size()];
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
    cv::Size2d paper = designer.Pick({sim::kA5, sim::kA5, sim::kA4, sim::kA4, sim::kA4, sim::kA3});
    if (kind.isLong && paper == sim::kA5) paper = sim::kA4;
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
    if (!IsNoisy(seed)) return sheet;

    sheet.flaws.noise = designer.Between(1, kLoudestNoise);
    if (kind.isGrained) sheet.design.paperGrain = designer.Between(2, 3);
    if (kind.isTurned || (kind.mayTurn && designer.Chance(0.5))) sheet.placement.quarterTurns = 2;
    if (IsEdgeTrial(seed)) EdgeKindOf(seed).roughen(designer, sheet);
    return sheet;
}
