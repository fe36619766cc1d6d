// A simulated sheet of paper, with the truth about every patch on it.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "simulator/sheet/artwork.h"
#include "simulator/sheet/palette.h"
#include "simulator/sheet/sheetdesign.h"

namespace sim {

class PrintedSheet {
public:
    static constexpr double kAperture = 3;  ///< The diameter of the spot that the head reads, in millimetres.

    explicit PrintedSheet(SheetDesign design);

    const SheetDesign& Design() const { return design_; }

    /// Area by area, each row by row.
    const std::vector<Patch>& Patches() const { return artwork_.patches; }

    /// The sheet as a faultless sensor would see it, upright and at 300 dpi. Pixel n spans n to n + 1 pixel widths
    /// from the paper's edge.
    const cv::Mat& Image() const { return image_; }

    /// What the head reads with its aperture centred on `point` (in millimetres): a mix of all shapes and bare paper
    /// under it. It does not see texts and pictures.
    Reading ReadAt(const cv::Point2d& point) const;

private:
    SheetDesign design_;
    Artwork artwork_;
    cv::Mat image_;
};

}  // namespace sim
