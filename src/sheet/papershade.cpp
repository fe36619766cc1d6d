/*
 * Picks out the labelled areas whose box about matches the paper in both directions while hardly
 * any of it is filled, and has the labelling delete them together.
 */
#include "sheet/papershade.h"

#include <vector>

#include "diagnostics/log.h"

namespace {

constexpr double kPaperRatio = 0.95;
constexpr double kMaxDensity = 0.1;

bool IsAboutEqual(double length, double paperLength) {
    // Testing the ratio both ways sets a limit for longer and shorter lengths alike: for a paper
    // length of 1000, about 950 to 1052 passes. The checks for positive lengths come first and
    // keep zero out of the divisions.
    return length > 0 && paperLength > 0 && length / paperLength >= kPaperRatio && paperLength / length >= kPaperRatio;
}

}  // namespace

size_t DeletePaperShadeArea(const Quad& paper, AreaLabeling& labeling) {
    constexpr const char* kName = "DeletePaperShadeArea";
    Log_printf_("%s(paperRatio:%G density:%G) start\n", kName, kPaperRatio, kMaxDensity);
    const cv::Size2d paperSize = CalcQuadSideLengths(paper);
    Log_printf_("PaperSize: %G %G\n", paperSize.width, paperSize.height);

    std::vector<uint16_t> shades;
    for (const LabelArea& area : labeling.AreaList()) {
        const bool isShade = IsAboutEqual(area.box.width, paperSize.width) &&
                             IsAboutEqual(area.box.height, paperSize.height) && area.Density() <= kMaxDensity;
        if (!isShade) continue;
        Log_printf_("Delete areaList_[%d]: ", area.index);
        area.Print("");
        Log_printf_(" areaW/paperW:%G areaH/paperH:%G areaPoints/areaSize:%G\n", area.box.width / paperSize.width,
                    area.box.height / paperSize.height, area.Density());
        // Only noted here and deleted after the loop, as deleting now would change the list that
        // is being walked.
        shades.push_back(area.index);
    }
    if (!shades.empty()) labeling.DeleteLabel(shades);
    Log_printf_("%s -> %d\n", kName, static_cast<int>(shades.size()));
    return shades.size();
}
