/*
 * Holds the template matcher, its peak search and the choice among trials to results that are
 * worked out by hand or computed another way. Correlation is compared with OpenCV's, a trimmed
 * search with an untrimmed one, and the peak search with a slow loop that follows its definition.
 * ExecTemplateMatching turns a SearchImage and a template into an optional score map, from which
 * FindMaxLocSubPixel reads the peak. The random generators start from fixed states, so that a
 * failure repeats.
 */
#include "alignment/templatematching.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "alignment/scoremap.h"
#include "alignment/trialsearch.h"

namespace {

/// A square outline of one pixel, 10 pixels in from the border.
cv::Mat Frame(int side, int level) {
    cv::Mat frame = cv::Mat::zeros(side + 20, side + 20, CV_8UC1);
    cv::rectangle(frame, cv::Rect(10, 10, side, side), level);
    return frame;
}

TEST(TemplateMatching, CorrelatesLikeOpenCv) {
    cv::RNG random;
    cv::Mat1b image(53, 71);
    random.fill(image, cv::RNG::UNIFORM, 0, 256);
    for (const cv::Size& size : {cv::Size(1, 1), cv::Size(30, 17), cv::Size(71, 5), image.size()}) {
        cv::Mat1f weights(size);
        random.fill(weights, cv::RNG::UNIFORM, -1, 3);
        cv::Mat expected;
        cv::matchTemplate(cv::Mat1f(image), weights, expected, cv::TM_CCORR);
        // The error is relative to the largest expected value, since the sums grow with the number
        // of weights.
        EXPECT_LT(cv::norm(SearchImage(image).Correlate(weights), expected, cv::NORM_INF | cv::NORM_RELATIVE), 1e-5);
    }
}

TEST(TemplateMatching, PenalisesOnlyEnclosedEmptyCells) {
    // A frame has 4 (side - 1) line pixels, and (side - 8) squared that are more than three pixels inside it.
    for (const auto& [side, penalty] : {std::pair(20, -0.1F), std::pair(108, -0.0428F), std::pair(500, -0.01F)}) {
        // The penalty is line pixels over enclosed pixels, held between 0.01 and 0.1: side 108
        // gives 428 / 10000 = 0.0428, side 20 gives 76 / 144, cut to 0.1, and side 500 gives 1996
        // / 242064, raised to 0.01.
        const cv::Mat1f weights = MakeWeightedTemplate(Frame(side, 255));
        EXPECT_EQ(weights(20, 2), 0);
        EXPECT_EQ(weights(20, 10), 254);
        EXPECT_EQ(weights(20, 13), 0);
        EXPECT_FLOAT_EQ(weights(20, 14), penalty);
    }
}

TEST(TemplateMatching, ScoresAlikeWithoutTheBlankBorder) {
    cv::Mat image(90, 100, CV_8UC1);
    cv::RNG(1).fill(image, cv::RNG::UNIFORM, 0, 256);
    std::vector<cv::Mat> templates(2);
    cv::copyMakeBorder(Frame(20, 200), templates[0], 9, 4, 1, 20, cv::BORDER_CONSTANT);
    cv::copyMakeBorder(Frame(24, 100), templates[1], 2, 12, 15, 7, cv::BORDER_CONSTANT);
    const SearchImage trimmed(image, templates);
    // Had nothing been trimmed, the comparison below would hold without proving anything.
    EXPECT_LT(trimmed.Trim(image).total(), image.total());
    for (const cv::Mat& templ : templates) {
        const ScoreMap expected = ExecTemplateMatching(SearchImage(image), templ).value();
        EXPECT_LT(cv::norm(ExecTemplateMatching(trimmed, templ).value(), expected, cv::NORM_INF), 1e-5);
    }
    EXPECT_FALSE(ExecTemplateMatching(SearchImage(image(cv::Rect(0, 0, 5, 5)), templates), templates[0]));
}

TEST(TemplateMatching, ScoresAPerfectMatchAsOneAndRefusesWhatCannotMatch) {
    const cv::Mat templ = Frame(20, 200);
    cv::Mat image;
    cv::copyMakeBorder(templ, image, 3, 4, 5, 6, cv::BORDER_CONSTANT);
    ScoreMap scores = ExecTemplateMatching(SearchImage(image), templ).value();
    const Peak peak = FindMaxLocSubPixel(scores);
    EXPECT_EQ(peak.location, cv::Point(5, 3));
    EXPECT_NEAR(peak.score, 1, 1e-5);

    EXPECT_FALSE(ExecTemplateMatching(SearchImage(templ.colRange(1, templ.cols)), templ));
    EXPECT_FALSE(ExecTemplateMatching(SearchImage(cv::Mat()), templ));
    EXPECT_FALSE(ExecTemplateMatching(SearchImage(image), Frame(20, 0)));
}

TEST(SmoothImageGaussian, FillsOnlyBlackPixelsAndSaturates) {
    cv::Mat1b image(9, 9, 200);
    image(4, 4) = 0;
    SmoothImageGaussian(image, 5, 2);
    // No average of pixels up to 200 exceeds 200, so 255 shows a gain that is clamped at the top
    // of the byte range.
    EXPECT_EQ(image(4, 4), 255);
    EXPECT_EQ(cv::countNonZero(image != 200), 1);
}

/// The definition of the peak search: take the maximum, and clear it for as long as it is no peak.
Peak FindPeakByRejection(ScoreMap& scores) {
    const auto findMaximum = [&] {
        const auto maximum = std::max_element(scores.begin(), scores.end());
        return Peak{*maximum, maximum.pos()};
    };
    const Peak overall = findMaximum();
    for (size_t round = 0; round < scores.total(); ++round) {
        const Peak candidate = findMaximum();
        const cv::Rect around(candidate.location - cv::Point(1, 1), cv::Size(3, 3));
        // At the map's edge the clipped window has fewer than eight neighbours, so a border cell
        // is never a peak. A neighbour of zero, cleared or not, rules a candidate out as well.
        const ScoreMap near = scores(around & cv::Rect({}, scores.size()));
        if (cv::countNonZero((near < candidate.score) & (near != 0)) == 8) {
            // A negative maximum that is rejected becomes 0 and then tops the map: of two adjacent
            // cells of -3 the first is cleared, and may now pass as a peak of 0. The overall
            // maximum, saved before any clearing, is returned instead.
            return candidate.score != 0 ? candidate : overall;
        }
        scores(candidate.location) = 0;
    }
    return overall;
}

TEST(ScoreMap, FindsThePeakThatRepeatedRejectionWould) {
    cv::RNG random;
    for (int round = 0; round < 2000; ++round) {
        // Few levels make ties and zeros common; some maps are wholly negative.
        cv::Mat1i levels(random.uniform(2, 8), random.uniform(2, 8));
        // The upper bound is exclusive: from -12 down, the highest level, lowest + 11, is still
        // negative.
        const int lowest = random.uniform(-16, 3);
        random.fill(levels, cv::RNG::UNIFORM, lowest, lowest + 12);
        ScoreMap scores = levels;
        ScoreMap expectedScores = levels;

        const Peak expected = FindPeakByRejection(expectedScores);
        const Peak peak = FindMaxLocSubPixel(scores);
        ASSERT_EQ(peak.location, expected.location) << levels;
        ASSERT_EQ(peak.score, expected.score) << levels;
        // The cells cleared on the way are part of the result, so both maps must end up the same.
        ASSERT_EQ(cv::norm(scores, expectedScores), 0) << levels;
    }
}

TEST(ScoreMap, ToleratesARivalOnlyWithinTheRadius) {
    ScoreMap scores = ScoreMap::zeros(10, 10);
    scores(1, 1) = 1;
    scores(4, 5) = 0.995F;
    // The rival lies 3 rows and 4 columns off, a distance of 5. It is tolerated within that
    // radius, or where 0.995 falls short of the threshold.
    EXPECT_TRUE(IsSinglePeak(scores, 5, 0.99));
    EXPECT_FALSE(IsSinglePeak(scores, 4.9, 0.99));
    EXPECT_TRUE(IsSinglePeak(scores, 4.9, 0.999));
}

TEST(ScoreMap, FavoursTheGuessLessWithDistance) {
    ScoreMap scores = ScoreMap::ones(20, 20);
    // Column 20 is one past the last, and a guess outside the map changes nothing.
    WeightedToTMResult(scores, 1.1F, 20, {20, 0});
    EXPECT_EQ(cv::countNonZero(scores != 1), 0);

    WeightedToTMResult(scores, 1.1F, 20, {0, 0});
    EXPECT_FLOAT_EQ(scores(0, 0), 1.1F);
    // At distance 5 half of the bonus of 0.1 is left, which fits an even fall to nothing at 10,
    // half the 20 passed in.
    EXPECT_FLOAT_EQ(scores(3, 4), 1.05F);
    EXPECT_EQ(scores(9, 9), 1);
}

TEST(TrialSearch, TakesTheFirstOfTheBestUnlessOneFailed) {
    EXPECT_EQ(FindBestTrial({Peak{1, {}}, Peak{2, {}}, Peak{2, {}}}), 1);
    EXPECT_FALSE(FindBestTrial({Peak{1, {}}, std::nullopt}));
    // An exception has to reach the caller and not pass for a failed trial.
    EXPECT_THROW(RunTrials(20, [](int) -> Trial { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
