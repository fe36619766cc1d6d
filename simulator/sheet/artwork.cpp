/*
 * Turns a sheet's design into flat lists of patches, shapes and texts, all in millimetres. LayOut
 * starts from the design's own shapes and texts, then AddArea appends what each area needs.
 * Patches go into two lists, one that keeps their row and column and one for drawing and reading.
 * The order of the shapes matters, because PrintedSheet::ReadAt takes the first one that it finds
 * under a point.
 */
#include "simulator/sheet/artwork.h"

#include <span>

#include "simulator/sheet/palette.h"

namespace sim {
namespace {

constexpr double kLabelHeight = 2;

constexpr double kIsisBarThickness = 5;
constexpr double kIsisMarkerSize = 5;
constexpr double kIsisMarkerDistance = 6;  // from the end of the bar to the marker's centre

void AddPatches(const AreaDesign& area, int areaIndex, std::span<const Ink> inks, Artwork& artwork) {
    for (int i = 0; i < area.PatchCount(); ++i) {
        const int row = i / area.cols;
        const int col = i % area.cols;
        artwork.patches.push_back({areaIndex, row, col, area.PatchRect(row, col), inks[i]});
        artwork.shapes.push_back({area.PatchRect(row, col), inks[i]});
    }
}

Ink SpacerInk(const Ink& before, const Ink& after) {
    constexpr Ink kLight{255, 240, 60};
    constexpr Ink kDark{10, 10, 70};
    // The sum is below 1 when the neighbours' mean brightness is below a half: two blacks give 0 +
    // 0 and get the light spacer, two whites give 2 and get the dark one.
    return Brightness(before) + Brightness(after) < 1 ? kLight : kDark;
}

void AddContrastingSpacers(const AreaDesign& area, std::span<const Ink> inks, Artwork& artwork) {
    const bool betweenColumns = area.spacers == Spacers::BetweenColumns;
    const int toNeighbour = betweenColumns ? 1 : area.cols;
    size_t spacer = 0;
    // The bound also leaves out spacers towards patches missing from the last row. With 10 x 10
    // patches less 3 there are 97, so the last spacer between rows lies under patch 86.
    for (int i = 0; i + toNeighbour < area.PatchCount(); ++i) {
        // The next patch in the list starts a new row, so there is no neighbour to the right.
        if (betweenColumns && i % area.cols == area.cols - 1) continue;
        const cv::Rect2d patch = area.PatchRect(i / area.cols, i % area.cols);
        const cv::Rect2d gap = betweenColumns ? cv::Rect2d(patch.br().x, patch.y, area.gap.width, patch.height)
                                              : cv::Rect2d(patch.x, patch.br().y, patch.width, area.gap.height);
        const Ink ink = area.spacerInks.empty() ? SpacerInk(inks[i], inks[i + toNeighbour])
                                                : area.spacerInks[spacer++ % area.spacerInks.size()];
        artwork.shapes.push_back({gap, ink});
    }
}

void AddGrid(const AreaDesign& area, Artwork& artwork) {
    // The grid starts one gap before the first patch, so rows + 1 and cols + 1 bars enclose the
    // area. Bars overlap where they cross; PrintAll limits the doubled ink to the black level.
    const cv::Point2d corner = area.origin - cv::Point2d(area.gap);
    const cv::Size2d size = area.Outline().size() + area.gap * 2.0;
    for (int row = 0; row <= area.rows; ++row) {
        artwork.shapes.push_back({{corner.x, corner.y + row * area.Pitch().height, size.width, area.gap.height}});
    }
    for (int col = 0; col <= area.cols; ++col) {
        artwork.shapes.push_back({{corner.x + col * area.Pitch().width, corner.y, area.gap.width, size.height}});
    }
}

std::string RowLetters(int row) {
    constexpr int kLetters = 26;
    // The - 1 is there because these letters have no zero: row 25 is Z, row 26 gives 26 / 26 - 1 =
    // 0 and so AA, row 701 is ZZ and row 702 is AAA.
    return (row >= kLetters ? RowLetters(row / kLetters - 1) : "") + static_cast<char>('A' + row % kLetters);
}

void AddLabels(const AreaDesign& area, Artwork& artwork) {
    for (int col = 0; col < area.cols; ++col) {
        const cv::Rect2d patch = area.PatchRect(0, col);
        const cv::Point2d origin(patch.x + (patch.width - kLabelHeight) / 2, patch.y - area.labelDistance);
        artwork.texts.push_back({origin, std::to_string(col + 1), kLabelHeight});
    }
    for (int row = 0; row < area.rows; ++row) {
        const cv::Rect2d patch = area.PatchRect(row, 0);
        const std::string letters = RowLetters(row);
        const double width = kLabelHeight * static_cast<double>(letters.size());
        // Text is placed by its baseline, half a letter below the patch's middle: in a patch of 8
        // mm that is (8 + 2) / 2 = 5 mm from its top.
        const cv::Point2d origin(patch.x - area.labelDistance - width, patch.y + (patch.height + kLabelHeight) / 2);
        artwork.texts.push_back({origin, letters, kLabelHeight});
    }
}

void AddIsisMarks(const AreaDesign& area, Artwork& artwork) {
    const cv::Rect2d outline = area.Outline();
    // The distance counts from the bar's nearer edge, so a top bar also moves up by its own
    // thickness: for an outline at 30 and a distance of 8 it spans 17 to 22.
    const double barTop = area.isisBar == IsisBar::Top ? outline.y - area.isisBarDistance - kIsisBarThickness
                                                       : outline.br().y + area.isisBarDistance;
    artwork.shapes.push_back({{outline.x, barTop, outline.width, kIsisBarThickness}});
    for (int row = 0; row < area.rows; ++row) {
        const double top = area.PatchRect(row, 0).y + (area.patchSize.height - kIsisMarkerSize) / 2;
        for (const double centre : {outline.x - kIsisMarkerDistance, outline.br().x + kIsisMarkerDistance}) {
            const cv::Rect2d bounds(centre - kIsisMarkerSize / 2, top, kIsisMarkerSize, kIsisMarkerSize);
            artwork.shapes.push_back({bounds, kBlackInk, Shape::Form::Diamond});
        }
    }
}

void AddArea(const AreaDesign& area, int areaIndex, cv::RNG& random, Artwork& artwork) {
    // Given inks draw nothing from the generator, so giving an area its own inks changes the
    // colours drawn for the areas after it.
    const std::vector<Ink> inks = area.inks.empty() ? ChooseInks(area.palette, area.PatchCount(), random) : area.inks;
    // Extra inks are ignored, but too few would make the loops below read past the end.
    CV_Assert(std::ssize(inks) >= area.PatchCount());
    AddPatches(area, areaIndex, inks, artwork);
    if (area.spacers == Spacers::Grid) {
        AddGrid(area, artwork);
    } else if (area.spacers != Spacers::None) {
        AddContrastingSpacers(area, inks, artwork);
    }
    if (area.hasLabels) AddLabels(area, artwork);
    if (area.isisBar != IsisBar::None) AddIsisMarks(area, artwork);
}

void AddCropMarks(const cv::Size2d& sheet, Artwork& artwork) {
    constexpr double kInset = 7;
    constexpr double kArm = 2.5;
    constexpr double kStroke = 0.15;
    for (const double x : {kInset, sheet.width - kInset}) {
        for (const double y : {kInset, sheet.height - kInset}) {
            artwork.shapes.push_back({{x - kArm, y - kStroke / 2, 2 * kArm, kStroke}});
            artwork.shapes.push_back({{x - kStroke / 2, y - kArm, kStroke, 2 * kArm}});
        }
    }
}

}  // namespace

bool Shape::Contains(const cv::Point2d& point) const {
    // The right and bottom edges do not belong to the rectangle, so a point on the border of two
    // butted patches is in just one of them.
    if (form == Form::Rectangle) return bounds.contains(point);
    const cv::Point2d offset = point - (bounds.tl() + bounds.br()) / 2;
    // In a diamond of 5 x 5 mm a tip gives 2.5 / 5 + 0 = 0.5 and is still inside, while a corner
    // of the bounds gives 1.
    return std::abs(offset.x) / bounds.width + std::abs(offset.y) / bounds.height <= 0.5;
}

Artwork LayOut(const SheetDesign& design) {
    Artwork artwork{.patches = {}, .shapes = design.shapes, .texts = design.texts};
    cv::RNG random(design.seed * 0x9E3779B97F4A7C15ULL);  // spreads neighbouring seeds apart
    for (int i = 0; i < std::ssize(design.areas); ++i) AddArea(design.areas[i], i, random, artwork);
    if (!design.caption.empty()) artwork.texts.push_back({{15, 12}, design.caption});
    if (design.hasCropMarks) AddCropMarks(design.size, artwork);
    return artwork;
}

}  // namespace sim
