#include "support/recognitiontruth.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace {

/// A place in the grid of a drawn area.
struct Cell {
    int area;
    int row;
    int col;

    auto operator<=>(const Cell&) const = default;
};

/// `point` is in millimetres on the sheet.
std::optional<Cell> CellAt(const sim::SheetDesign& design, const cv::Point2d& point) {
    for (int index = 0; index < std::ssize(design.areas); ++index) {
        const sim::AreaDesign& area = design.areas[index];
        if (!area.Outline().contains(point)) continue;
        const int row = cvFloor((point.y - area.origin.y) / area.Pitch().height);
        const int col = cvFloor((point.x - area.origin.x) / area.Pitch().width);
        if (area.PatchRect(row, col).contains(point)) return Cell{index, row, col};
    }
    return std::nullopt;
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
    std::map<int, const VQ::PatchList*> listOfArea;
    double errorSum = 0;
    for (const VQ::PatchList& list : lists) {
        for (const PatchInfo& patch : list.patches) {
            const std::optional<Cell> cell = CellAt(design, scanner.ToSheet(patch.centre));
            if (!cell || !taken.insert(*cell).second) {
                ++result.invented;
                continue;
            }
            const sim::AreaDesign& area = design.areas[cell->area];
            if (cell->row * area.cols + cell->col >= area.PatchCount()) continue;

            ++result.found;
            const bool isInListOfArea = listOfArea.try_emplace(cell->area, &list).first->second == &list;
            if (!isInListOfArea || patch.row != cell->row || patch.col != cell->col) ++result.misnumbered;
            const cv::Rect2d drawn = area.PatchRect(cell->row, cell->col);
            const double error = cv::norm(patch.centre - scanner.ToCis((drawn.tl() + drawn.br()) / 2));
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
