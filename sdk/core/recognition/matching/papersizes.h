// The standard paper sizes. Only on these does the chart matching scale and turn a definition.
#pragma once

#include <cstdint>

/// In 0.01 mm.
struct PaperSize {
    uint32_t width = 0;
    uint32_t height = 0;

    bool IsLandscape() const { return width > height; }
};

/// Whether both sides lie within 5 % of an A or B size that the instrument can feed that way round.
bool IsStandardPaper(const PaperSize& size);
