/*
 * Turns a simulated sheet into patch lists, a colour picture and a grey scan, with corners scaled
 * and rounded alike in the lists and the picture.
 */
#include "support/chartreference.h"

#include "geometry/rounding.h"
#include "simulator/sheet/scanner.h"

PatchLists MakeReferenceLists(const sim::PrintedSheet& sheet) {
    PatchLists lists;
    for (const sim::AreaDesign& area : sheet.Design().areas) {
        VQ::PatchList& list = lists.emplace_back();
        list.rows = area.rows;
        list.cols = area.cols;
    }
    for (const sim::Patch& printed : sheet.Patches()) {
        const cv::Point first = RoundPoint(printed.bounds.tl() * sim::kPixelsPerMm);
        const cv::Point last = RoundPoint(printed.bounds.br() * sim::kPixelsPerMm);
        // The lists stand in the order of the design's areas, so a patch's area number is the
        // index of its list.
        PatchInfo& patch = lists[printed.area].patches.emplace_back();
        patch.centre = printed.Centre() * sim::kPixelsPerMm;
        patch.quad = Quad::Of({first.x, first.y, last.x, last.y});
        patch.row = printed.row;
        patch.col = printed.col;
        patch.area = printed.area;
    }
    for (VQ::PatchList& list : lists) list.CalcGeometry();
    return lists;
}

cv::Mat DrawColourReference(const sim::PrintedSheet& sheet) {
    constexpr uint8_t kLightest = 242;  // so that a white patch shows against the sheet
    cv::Mat3b image(sheet.Image().size(), {255, 255, 255});
    for (const sim::Patch& patch : sheet.Patches()) {
        const auto [red, green, blue] = patch.ink;
        const cv::Rect pixels(RoundPoint(patch.bounds.tl() * sim::kPixelsPerMm),
                              RoundPoint(patch.bounds.br() * sim::kPixelsPerMm));
        // Only a patch light in all three channels is darkened: ink 250, 245, 255 has the minimum
        // 245 and becomes grey 242, while 255, 255, 0 stays. OpenCV stores blue first.
        image(pixels) =
            std::min({red, green, blue}) > kLightest ? cv::Vec3b::all(kLightest) : cv::Vec3b(blue, green, red);
    }
    return image;
}

cv::Mat ScanGreyReference(const sim::PrintedSheet& sheet) {
    const sim::Scanner scanner(sheet, {}, {.seed = 99});
    const cv::Point corner = RoundPoint(scanner.PaperCorners()[0]);
    // The clone holds the cut-out pixels alone, so the whole scan need not stay in memory.
    return scanner.Scan()(cv::Rect(corner, sheet.Image().size())).clone();
}
