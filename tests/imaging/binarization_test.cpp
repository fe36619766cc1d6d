/*
 * Checks two ways of turning grey values into marks: a threshold found from the peaks of the
 * histogram, and one on the strength of an edge image. Synthetic histograms place the peaks, so
 * the expected thresholds can be worked out from their feet. Edge values are signed, and the axis
 * decides which neighbours are compared for a change of sign.
 */
#include <gmock/gmock.h>

#include "imaging/edgeimagebinarization.h"
#include "imaging/paperwhitebinarization.h"

namespace {

using testing::ElementsAre;
using Pixels = std::vector<uint8_t>;

/// A triangular peak of the histogram: its foot is the first empty bin on either side.
struct Hill {
    int level;
    int halfWidth;
    int pixelsPerStep = 10;
};

cv::Mat ImageWith(const std::vector<Hill>& hills) {
    Pixels pixels;
    for (const auto& [level, halfWidth, pixelsPerStep] : hills) {
        // {180, 6} fills the bins 175 to 185 with 10, 20 and so on up to 60 pixels at 180 and down
        // again, which leaves 174 and 186 as the empty feet.
        for (int offset = 1 - halfWidth; offset < halfWidth; ++offset) {
            pixels.insert(pixels.end(), static_cast<size_t>(pixelsPerStep) * (halfWidth - std::abs(offset)),
                          static_cast<uint8_t>(level + offset));
        }
    }
    // The data is copied, since the vector ends with this function.
    return cv::Mat(pixels, true);
}

TEST(PaperWhite, PlacesTheThresholdByThePeaksAndTheRule) {
    // The general rule mostly lands on the lower foot of the paper peak, as in 220 - 6 = 214. The
    // wide peak has its foot at 100 but is cut at 120, 50 below its top. The marker rule takes 5
    // off: from the foot of the grey at 150, yet from that of the paper when the grey is as dark
    // as 80.
    const struct {
        const char* what;
        std::vector<Hill> hills;
        ThresholdRule rule;
        int threshold;
    } cases[] = {
        {"blank paper", {{180, 6}}, ThresholdRule::General, 174},
        {"blank paper, QR", {{180, 6}}, ThresholdRule::QrCode, 120},
        {"ink and paper", {{40, 6}, {220, 6}}, ThresholdRule::General, 214},
        {"ink and paper, QR", {{40, 6}, {220, 6}}, ThresholdRule::QrCode, 134},
        {"a very wide paper peak", {{20, 6, 100}, {170, 70}}, ThresholdRule::General, 120},
        {"a grey between", {{40, 6}, {150, 6}, {220, 6}}, ThresholdRule::General, 214},
        {"a grey between, marker", {{40, 6}, {150, 6}, {220, 6}}, ThresholdRule::IsisMarker, 144 - 5},
        {"a dark grey between, marker", {{40, 6}, {80, 6}, {220, 6}}, ThresholdRule::IsisMarker, 214 - 5},
        {"a little backing", {{210, 6, 100}, {245, 6, 8}}, ThresholdRule::General, 204},
        {"no peak at all, marker: Otsu", {{252, 1}, {254, 1}}, ThresholdRule::IsisMarker, 253},
        {"nothing but margin", {{255, 1}}, ThresholdRule::General, 0},
    };
    for (const auto& [what, hills, rule, threshold] : cases) {
        EXPECT_EQ(PaperWhiteBinarization().CalcPaperWhiteThres(ImageWith(hills), rule), threshold) << what;
    }
}

TEST(PaperWhite, MarksThePrintAndCanOverlookABrightSurround) {
    // The image is a single column: rows 0 to 9 are ink, the next ten paper and the last ten the
    // surround. Equal sums below mean that only the ink was marked, each pixel with 1.
    cv::Mat image = ImageWith({{40, 1}, {200, 1}, {240, 1}});
    PaperWhiteBinarization({.clearBrightBins = true}).Exec(image, 1, ThresholdRule::General);
    EXPECT_EQ(cv::sum(image.rowRange(0, 10))[0], 10);
    EXPECT_EQ(cv::sum(image)[0], 10);
}

TEST(EdgeImageBinarization, MarksStrongEdgesExceptWhereTheSignChanges) {
    // The limit of 20 is included and applies to the magnitude, so 20 and -20 are marked and 19 is
    // not. 25 and -40 are strong enough but stand on either side of a change of sign, and both are
    // cleared.
    const cv::Mat edge = (cv::Mat1s(1, 7) << 20, 19, 30, 25, -40, -20, -19);
    const EdgeImageBinarization binarization(20);
    EXPECT_THAT(Pixels(binarization.Exec(edge, Axis::X, 9)), ElementsAre(9, 0, 9, 0, 0, 9, 0));
    EXPECT_THAT(Pixels(binarization.Exec(edge.t(), Axis::Y, 9)), ElementsAre(9, 0, 9, 0, 0, 9, 0));
    // Across a single row there is no neighbour to differ in sign, so 25 and -40 stay.
    EXPECT_THAT(Pixels(binarization.Exec(edge, Axis::Y, 9)), ElementsAre(9, 0, 9, 9, 9, 9, 0));
}

}  // namespace
