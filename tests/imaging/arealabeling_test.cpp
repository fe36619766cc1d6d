/*
 * Checks the labelling of connected areas against OpenCV's own functions and against small images
 * worked out by hand. Areas are listed by falling pixel count, and the labelling image holds an
 * area's index plus one, with 0 for the background. Scaling, rotation and deletion act on that
 * image after a call of Exec. The last test walks the limit that the 16-bit labels set.
 */
#include "imaging/arealabeling.h"

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(AreaLabeling, AgreesWithOpenCvOnRandomImages) {
    cv::RNG random(1);
    // The levels make about 21, 57 and 96 percent of the pixels ink, from scattered specks to
    // areas full of holes.
    for (const int inkLevel : {200, 110, 10}) {
        cv::Mat noise(97, 131, CV_8UC1);
        random.fill(noise, cv::RNG::UNIFORM, 0, 256);
        const cv::Mat ink = noise > inkLevel;
        cv::Mat1i labels;
        cv::Mat1i stats;
        cv::Mat centroids;
        // OpenCV counts the background as label 0, hence the - 1. Its 4-connectivity keeps pixels
        // apart that touch only at a corner.
        const size_t count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 4) - 1;

        AreaLabeling labeling;
        ASSERT_EQ(labeling.Exec(ink, 1.0), AlgoResult::SUCCESS);

        ASSERT_EQ(labeling.AreaList().size(), count);
        EXPECT_TRUE(std::ranges::is_sorted(labeling.AreaList(), std::greater(), &LabelArea::pixelCount));
        for (const LabelArea& area : labeling.AreaList()) {
            const cv::Mat mask = labeling.GetAreaMask(area);
            cv::Point pixel;
            // The two labellings number their areas differently. Any pixel of the mask, found here
            // as the place of its maximum, leads to OpenCV's label for the same area.
            cv::minMaxLoc(mask, nullptr, nullptr, nullptr, &pixel);
            const int label = labels(area.box.tl() + pixel);
            ASSERT_EQ(area.box, cv::Rect(stats(label, 0), stats(label, 1), stats(label, 2), stats(label, 3)));
            ASSERT_EQ(area.pixelCount, stats(label, cv::CC_STAT_AREA));
            // Both sides are masks of the box alone, so pixels of other areas that reach into the
            // box must be absent too.
            ASSERT_EQ(cv::countNonZero(mask != (labels(area.box) == label)), 0);
        }
    }
}

TEST(AreaLabeling, ScalesAndTurnsItsLabelsAsOpenCvDoes) {
    cv::Mat image = cv::Mat::zeros(203, 157, CV_8UC1);
    image({30, 41, 100, 60}) = 1;
    image({0, 150, 41, 53}) = 2;  // Partly turned out of the image.
    cv::Mat expected;
    // The values 1 and 2 serve as the expected labels as well, because the first area is the
    // larger one: 100 * 60 pixels against 41 * 53.
    cv::resize(image, expected, {}, 0.4, 0.4, cv::INTER_NEAREST);
    cv::resize(cv::Mat1s(expected), expected, image.size(), 0, 0, cv::INTER_NEAREST);

    AreaLabeling labeling;
    labeling.Exec(image, 0.4);
    EXPECT_EQ(cv::countNonZero(labeling.LabelingImage() != expected), 0);

    // A source position that is a tie to within 1/1000 pixel may be rounded either way.
    labeling.RotateImageAroundCenter(-7, {80, 70});
    // The source is cloned so that the warp does not read from the image it writes.
    cv::warpAffine(expected.clone(), expected, cv::getRotationMatrix2D({80, 70}, -7, 1), image.size(),
                   cv::INTER_NEAREST);
    EXPECT_LE(cv::countNonZero(labeling.LabelingImage() != expected), 2);
}

TEST(AreaLabeling, KeepsValuesApartAndNumbersTheLowerOfEqualAreasFirst) {
    AreaLabeling labeling;
    // The two 200s lie below the two 100s and have as many pixels, so they get label 1. The single
    // 100 at the bottom touches the other 100s nowhere and becomes an area of its own.
    labeling.Exec((cv::Mat1b(3, 2) << 100, 100, 200, 200, 0, 100), 1.0);
    EXPECT_THAT(std::vector<int16_t>(labeling.LabelingImage().reshape(1, 1)), ElementsAre(2, 2, 1, 1, 0, 3));
}

TEST(AreaLabeling, DeletesAnAreaWithoutTouchingThoseInItsBox) {
    cv::Mat image = cv::Mat::zeros(100, 100, CV_8UC1);
    // A frame 10 pixels thick with a bar in its hole: the bar lies within the frame's box but is
    // not part of it.
    image({10, 10, 80, 80}) = 255;
    image({20, 20, 60, 60}) = 0;
    image({40, 40, 20, 10}) = 255;
    AreaLabeling labeling;
    labeling.Exec(image, 0.5);

    // The result lists the indices that were really deleted; 7 is no area and is passed over.
    EXPECT_THAT(labeling.DeleteLabel({0, 7}), ElementsAre(0));

    EXPECT_THAT(labeling.DeleteLabel({0}), IsEmpty());
    EXPECT_EQ(labeling.CountValidAreas(), 1);
    // A deleted area keeps its place in the list, so the indices of the others stay valid.
    EXPECT_EQ(labeling.AreaList()[1].box, cv::Rect(40, 40, 20, 10));
    EXPECT_EQ(cv::countNonZero(labeling.LabelingImage()), 200);
}

TEST(AreaLabeling, RefusesImagesWithNoAreaOrTooMany) {
    AreaLabeling labeling;
    EXPECT_EQ(labeling.Exec(cv::Mat::zeros(8, 8, CV_8UC1), 1.0), AlgoResult::DETECT_NO_DATA);

    // Every second pixel is an area, 32768 in all, one more than a signed 16-bit label can number.
    // Clearing the first dot below brings the count to exactly 32767.
    cv::Mat dots = cv::repeat((cv::Mat1b(1, 2) << 255, 0), 1, 32768);
    EXPECT_EQ(labeling.Exec(dots, 1.0), AlgoResult::INVALID_INPUT_IMAGE);
    EXPECT_THAT(labeling.AreaList(), IsEmpty());
    dots.at<uint8_t>(0) = 0;
    EXPECT_EQ(labeling.Exec(dots, 1.0), AlgoResult::SUCCESS);
    EXPECT_EQ(labeling.CountValidAreas(), 32767);
}

}  // namespace
