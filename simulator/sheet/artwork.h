// A sheet's design, spelled out as single patches, shapes and texts.
#pragma once

#include <vector>

#include "simulator/sheet/sheetdesign.h"

namespace sim {

struct Patch {
    int area;
    int row;
    int col;
    cv::Rect2d bounds;  ///< In millimetres on the sheet.
    Ink ink;

    cv::Point2d Centre() const { return (bounds.tl() + bounds.br()) / 2; }
};

struct Artwork {
    std::vector<Patch> patches;  ///< Area by area, each row by row.
    std::vector<Shape> shapes;   ///< The patches among them.
    std::vector<Text> texts;
};

Artwork LayOut(const SheetDesign& design);

}  // namespace sim
