/*
 * Checks SearchShift, which finds how far the content of a cell has moved in a band, against a
 * plain pixel-by-pixel calculation, and SheetMotion, which derives offset and turn from such
 * displacements. The images are noise cut at known offsets from one larger picture, so the true
 * shift is known exactly. Images without usable structure must leave the predicted shift alone.
 */
#include "sheet/localimage/shiftsearch.h"

#include <gtest/gtest.h>

#include "geometry/rounding.h"
#include "sheet/localimage/sheetmotion.h"

namespace {

cv::Mat Noise(int rows, int cols) {
    cv::Mat image(rows, cols, CV_8UC1);
    // The seed is fixed and the upper bound is exclusive, so values run from 0 to 255 and are the
    // same on each call.
    cv::RNG(7).fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

/// Pixel by pixel, for a band whose content has moved by `delta`.
double PlainConcordance(const cv::Mat& scan, const Bounds& cell, const LocalImage& band, const cv::Point& delta) {
    // The part of the cell whose moved content the band covers. It must not be empty, or the mean
    // below would divide zero by zero.
    const cv::Rect overlap = cell.Rect() & (band.Rect().Rect() - delta);
    double sum = 0;
    int count = 0;
    for (int y = overlap.y; y < overlap.br().y; y += 2) {
        for (int x = overlap.x; x < overlap.br().x; x += 2, ++count) {
            sum += std::pow(scan.at<uint8_t>(y, x) - band.pixels.at<uint8_t>(y + delta.y - band.top, x + delta.x), 2);
        }
    }
    // 65025 is 255 squared, so equal images give 1 and black against white gives 0.
    return 1 - std::sqrt(sum / (count * 65025.0));
}

TEST(ShiftSearch, FindsTheShiftWithExactSumsWhereverTheBandCutsTheCell) {
    const cv::Mat world = Noise(300, 300);
    const cv::Mat scan = world(cv::Rect(50, 50, 201, 200));
    const struct {
        Bounds cell;
        cv::Point baseDelta;
        cv::Point delta;
    } cases[] = {{{40, 70, 140, 120}, {0, 0}, {3, -4}},
                 {{0, 41, 77, 150}, {-10, 5}, {-34, 29}},
                 {{131, 30, 200, 110}, {21, 0}, {45, -24}}};
    // The shifts differ from baseDelta by (3, -4), (-24, 24) and (24, -24), the last two at
    // corners of the search range. The band has rows 61 to 135; moved back by the shift it holds
    // the first cell whole, but cuts the second below and the third above.
    for (const auto& [cell, baseDelta, delta] : cases) {
        const LocalImage band{world(cv::Rect(cv::Point(50, 50 + 61) - delta, cv::Size(201, 75))), 61};
        const ShiftMatch match = SearchShift(scan, cell, band, baseDelta);
        EXPECT_EQ(match.delta, delta);
        EXPECT_EQ(match.concordanceMax, 1);

        double worst = 1;
        for (int dy = -24; dy <= 24; ++dy) {
            for (int dx = -24; dx <= 24; ++dx) {
                worst = std::min(worst, PlainConcordance(scan, cell, band, baseDelta + cv::Point(dx, dy)));
            }
        }
        // Equality is exact on purpose: the search must use the same every-second-pixel sums as
        // the plain version over all 49 * 49 shifts.
        EXPECT_EQ(match.concordanceMin, worst);
    }
}

TEST(ShiftSearch, KeepsThePredictionWhereTheImageSaysNothing) {
    const Bounds cell{60, 60, 120, 120};
    const cv::Point prediction(5, -3);
    const cv::Mat grey(200, 200, CV_8UC1, cv::Scalar(128));
    // The grey band matches equally well everywhere. The noisy one starts at row 170, which no
    // shift in range brings to the cell: at most it moves up by 21 rows, to 149.
    for (const LocalImage& band : {LocalImage{grey, 0}, LocalImage{Noise(20, 200), 170}}) {
        const ShiftMatch match = SearchShift(grey, cell, band, prediction);
        EXPECT_FALSE(match.IsValid());
        EXPECT_EQ(match.delta, prediction);
    }

    // One row repeated makes vertical stripes, so all 49 vertical shifts match equally well. The
    // horizontal shift is still found as 0, while the vertical one stays as predicted.
    const cv::Mat stripes = cv::repeat(Noise(1, 200), 200, 1);
    const ShiftMatch match = SearchShift(stripes, cell, {stripes, 0}, prediction);
    EXPECT_EQ(match.bestPoints, 49U);
    EXPECT_EQ(match.delta, cv::Point(0, prediction.y));
}

TEST(SheetMotion, KeepsItsTurnWhenABandGivesNoneOrAWildOne) {
    // Two points 500 pixels either side of (1000, 900) turn about their middle, which itself moves
    // by (7, -4).
    const auto turnedPair = [](double degrees) {
        const cv::Point2d arm = 500 * cv::Point2d(std::cos(ToRadians(degrees)), std::sin(ToRadians(degrees)));
        return std::vector<Displacement>{{{500, 900}, cv::Point2d(1007, 896) - arm},
                                         {{1500, 900}, cv::Point2d(1007, 896) + arm}};
    };
    SheetMotion motion;
    // The order matters: 2.9 degrees has to be learned first, so that the wild -3.1 and the single
    // point, which cannot show a turn, have something to keep.
    for (const auto& displacements : {turnedPair(2.9), turnedPair(-3.1), {{{1000, 900}, {1007, 896}}}}) {
        motion.Fit(displacements);
        EXPECT_NEAR(motion.Angle(), 2.9, 1e-9);
        EXPECT_LT(cv::norm(motion.OffsetAt({1000, 900}) - cv::Point2d(7, -4)), 1e-9);
    }
}

}  // namespace
