#include "support/recognitiontruth.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace {

/// A place in a drawn grid of patches.
struct Cell {
    int grid;  ///< The first of the areas that make it up.
    int row;
    int col;

    auto operator<=>(const Cell&) const = default;
};

/// A drawn patch, and where it lies in its grid.
struct DrawnPatch {
    Cell cell;
    cv::Rect2d bounds;  ///< In millimetres on the sheet.
};

/// Whether `next` goes on along the rows of `area` on its pitch, as the short last column of a grid does. The image
/// cannot tell the two from one area.
bool ContinuesRows(const sim::AreaDesign& area, const sim::AreaDesign& next) {
    constexpr double kSame = 1e-6;  // millimetres
    const cv::Point2d along = area.origin + cv::Point2d(area.cols * area.Pitch().width, 0);
    return area.missingInLastRow == 0 && next.rows <= area.rows && next.patchSize == area.patchSize &&
           next.gap == area.gap && cv::norm(next.origin - along) < kSame;
}

/// `point` is in millimetres on the sheet. The empty places of a short last row or column hold no patch.
std::optional<DrawnPatch> PatchAt(const sim::SheetDesign& design, const cv::Point2d& point) {
    Cell first = {0, 0, 0};  // of the area in its grid
    for (int index = 0; index < std::ssize(design.areas); ++index) {
        const sim::AreaDesign& area = design.areas[index];
        if (index > 0 && ContinuesRows(design.areas[index - 1], area)) {
            first.col += design.areas[index - 1].cols;
        } else {
            first = {index, 0, 0};
        }
        if (!area.Outline().contains(point)) continue;
        const int row = cvFloor((point.y - area.origin.y) / area.Pitch().height);
        const int col = cvFloor((point.x - area.origin.x) / area.Pitch().width);
        const bool isPrinted = row * area.cols + col < area.PatchCount();
        if (isPrinted && area.PatchRect(row, col).contains(point)) {
            return DrawnPatch{{first.grid, row, first.col + col}, area.PatchRect(row, col)};
        }
    }
    return std::nullopt;
}

/// Rows and columns of each grid, by its first area.
std::map<int, cv::Size> GridSizes(const sim::SheetDesign& design) {
    std::map<int, cv::Size> sizes;
    int grid = 0;
    for (int index = 0; index < std::ssize(design.areas); ++index) {
        const sim::AreaDesign& area = design.areas[index];
        const bool continues = index > 0 && ContinuesRows(design.areas[index - 1], area);
        if (!continues) grid = index;
        cv::Size& size = sizes[grid];
        size.width += area.cols;
        size.height = std::max(size.height, area.rows);
    }
    return sizes;
}

/// A sheet fed turned 180° is numbered as it lies in the scan: its last patch comes first.
Cell AsScanned(const Cell& cell, const std::map<int, cv::Size>& gridSizes, int quarterTurns) {
    CV_Assert(quarterTurns == 0 || quarterTurns == 2);
    if (quarterTurns == 0) return cell;
    const cv::Size& size = gridSizes.at(cell.grid);
    return {cell.grid, size.height - 1 - cell.row, size.width - 1 - cell.col};
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const TruthComparison& comparison) {
    return stream << comparison.found << " found, " << comparison.missed << " missed, " << comparison.invented
                  << " invented, " << comparison.misnumbered << " misnumbered; centre error " << comparison.worstError
                  << " px at worst, " << comparison.meanError << " px on average";
}

TruthComparison CompareWithTruth(std::span<const VQ::PatchList> lists, const sim::Scanner& scanner) {
    const sim::SheetDesign& design = scanner.Sheet().Design();
    TruthComparison result;
    std::set<Cell> taken;
    std::map<int, const VQ::PatchList*> listOfGrid;
    const std::map<int, cv::Size> gridSizes = GridSizes(design);
    double errorSum = 0;
    for (const VQ::PatchList& list : lists) {
        for (const PatchInfo& patch : list.patches) {
            const std::optional<DrawnPatch> drawn = PatchAt(design, scanner.ToSheet(patch.centre));
            if (!drawn || !taken.insert(drawn->cell).second) {
                ++result.invented;
                continue;
            }
            ++result.found;
            const Cell cell = AsScanned(drawn->cell, gridSizes, scanner.QuarterTurns());
            const bool isInListOfGrid = listOfGrid.try_emplace(cell.grid, &list).first->second == &list;
            if (!isInListOfGrid || patch.row != cell.row || patch.col != cell.col) ++result.misnumbered;
            const double error = cv::norm(patch.centre - scanner.ToCis((drawn->bounds.tl() + drawn->bounds.br()) / 2));
            result.worstError = std::max(result.worstError, error);
            errorSum += error;
        }
    }
    result.missed = static_cast<int>(scanner.Sheet().Patches().size()) - result.found;
    result.meanError = errorSum / std::max(result.found, 1);
    return result;
}

testing::AssertionResult MatchesTruth(std::span<const VQ::PatchList> lists, const sim::Scanner& scanner) {
    const TruthComparison comparison = CompareWithTruth(lists, scanner);
    return testing::AssertionResult(comparison.IsRight()) << comparison << " in " << lists.size() << " lists";
}
