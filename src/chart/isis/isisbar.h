// The positioning bar of an iSis chart: a long, solid bar across the top or the bottom of the patches.
#pragma once

#include <cstdint>

#include "geometry/quad.h"

/// The side of the sheet on which a bar lies. The values appear in the log.
enum class BarPos : int8_t { Invalid = -1, Top = 0, Bottom = 1, Left = 2, Right = 3 };

/// "BAR_POS_TOP" and so on.
const char* GetBarPosName(BarPos position);

/// In pixels of the sheet image.
struct iSisBar {
    static iSisBar At(const Bounds& box, const cv::Size& sheetSize);

    Quad quad;
    int width = 0;  ///< The distances between its corners.
    int height = 0;
    BarPos position = BarPos::Invalid;

    bool IsHorizontal() const { return width > height; }

    /// As the log shows it.
    int Direction() const { return IsHorizontal() ? 0 : 1; }
};
