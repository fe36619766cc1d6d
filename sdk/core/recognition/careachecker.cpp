#include "core/recognition/careachecker.h"

#include <opencv2/core.hpp>

#include "diagnostics/sdklog.h"

namespace {

/// What keeps an outer line: any valid patch, or only all of them being valid.
enum class KeepIfValid { Any, All };

/// One side of a rectangle of rows and columns.
struct Side {
    int Bounds::*edge;
    int inward;
    bool isRow;
};

constexpr Side kSidesInTrimmingOrder[] = {
    {&Bounds::bottom, -1, true}, {&Bounds::top, 1, true}, {&Bounds::left, 1, false}, {&Bounds::right, -1, false}};

/// A cell for each row and column, set where the patch is invalid.
cv::Mat1b MaskInvalidPatches(const VQ::PatchList& list) {
    cv::Mat1b mask = cv::Mat1b::zeros(static_cast<int>(list.rows), static_cast<int>(list.cols));
    for (const PatchInfo& patch : list.patches) {
        if (!patch.IsValid() && patch.row < list.rows && patch.col < list.cols) mask(patch.row, patch.col) = 1;
    }
    return mask;
}

/// Moves one side inward, line by line. Returns how many invalid patches are left.
int TrimSide(Bounds& rect, const Side& side, const cv::Mat1b& invalid, int invalidCount, KeepIfValid keep,
             uint32_t area) {
    for (int& line = rect.*side.edge; !rect.IsEmpty(); line += side.inward) {
        const cv::Mat1b cells = invalid(side.isRow ? cv::Rect(rect.left, line, rect.Width(), 1)
                                                   : cv::Rect(line, rect.top, 1, rect.Height()));
        const int invalidInLine = cv::countNonZero(cells);
        const bool isKept = keep == KeepIfValid::Any ? invalidInLine < cells.size().area() : invalidInLine == 0;
        if (isKept) break;
        invalidCount -= invalidInLine;
        SDKLOG_printf(side.isRow ? "area:%u row:%u out of range.\n" : "area:%u col:%u out of range.\n", area, line);
        SDKLOG_printf("nInvalidPatches:%u -> nTotalInvalidPatches:%d\n", invalidInLine, invalidCount);
    }
    return invalidCount;
}

Bounds CalcValidRect(Bounds rect, const cv::Mat1b& invalid, int invalidCount, KeepIfValid keep, uint32_t area) {
    constexpr const char* kName = "CalcValidRect";
    SDKLOG_printf("%s(validRect[L:%d T:%d R:%d B:%d W:%d H:%d] #InvalidPatches:%d %s area:%u) {\n", kName, rect.left,
                  rect.top, rect.right, rect.bottom, rect.Width(), rect.Height(), invalidCount,
                  keep == KeepIfValid::Any ? "any" : "all", area);
    for (const Side& side : kSidesInTrimmingOrder) {
        if (invalidCount > 0) invalidCount = TrimSide(rect, side, invalid, invalidCount, keep, area);
    }
    SDKLOG_printf("} %s -> validRect[L:%d T:%d R:%d B:%d W:%d H:%d] #InvalidPatches(remain):%d\n", kName, rect.left,
                  rect.top, rect.right, rect.bottom, rect.Width(), rect.Height(), invalidCount);
    return rect;
}

void TrimArea(VQ::PatchList& list, uint32_t area) {
    if (list.CountValidPatches() == list.patches.size()) return;
    const cv::Mat1b invalid = MaskInvalidPatches(list);
    const int invalidCount = cv::countNonZero(invalid);

    // Lines without a valid patch go first, or each would cost all the lines that cross it.
    Bounds valid = Bounds::Of({{}, invalid.size()});
    valid = CalcValidRect(valid, invalid, invalidCount, KeepIfValid::Any, area);
    valid = CalcValidRect(valid, invalid, invalidCount, KeepIfValid::All, area);

    for (PatchInfo& patch : list.patches) {
        if (!patch.IsValid() || IsPointInRect(valid, cv::Point(patch.col, patch.row))) continue;
        patch.flags |= kPatchMarginal | kPatchIgnored;
        SDKLOG_printf("Patch[area:%u row:%d col:%d] <- MARGINAL | IGNORED\n", area, patch.row, patch.col);
    }
}

}  // namespace

PatchLists CAreaChecker::SetOutOfRange(const PatchLists& lists) {
    constexpr const char* kName = "CAreaChecker::SetOutOfRange";
    SDKLOG_printf("%s {\n", kName);
    PatchLists trimmed = lists;
    for (uint32_t area = 0; area < trimmed.size(); ++area) TrimArea(trimmed[area], area);
    SDKLOG_printf("} %s -> %d\n", kName, 0);
    return trimmed;
}
