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
