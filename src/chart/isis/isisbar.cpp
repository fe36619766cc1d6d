/*
 * Builds a bar from its bounding box, works out which side of the sheet it lies on, and gives the
 * sides their names.
 */
#include "chart/isis/isisbar.h"

const char* GetBarPosName(BarPos position) {
    switch (position) {
        case BarPos::Top: return "BAR_POS_TOP";
        case BarPos::Bottom: return "BAR_POS_BOTTOM";
        case BarPos::Left: return "BAR_POS_LEFT";
        case BarPos::Right: return "BAR_POS_RIGHT";
        default: return "BAR_POS_INVALID";
    }
}

iSisBar iSisBar::At(const Bounds& box, const cv::Size& sheetSize) {
    iSisBar bar{.quad = Quad::Of(box), .width = box.right - box.left, .height = box.bottom - box.top};
    if (bar.IsHorizontal()) {
        // The upper edge decides, not the middle: a top of 400 on a sheet 1000 high gives 800 <
        // 1000, hence Top.
        bar.position = 2 * box.top < sheetSize.height ? BarPos::Top : BarPos::Bottom;
    } else {
        bar.position = 2 * box.left < sheetSize.width ? BarPos::Left : BarPos::Right;
    }
    return bar;
}
