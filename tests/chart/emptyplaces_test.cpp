// Telling the empty places at the end of a short last row from patches printed there.

#include <gmock/gmock.h>

#include <set>

#include "chart/patchcolourchecks.h"
#include "support/patchgrid.h"

namespace {

constexpr int kPaper = 209;  // grey levels
constexpr int kInk = 60;
constexpr int kFaintTint = 205;

/// A scan noise of `sigma` grey levels, the same for every run.
void AddNoise(cv::Mat& image, double sigma, uint64_t seed) {
    cv::Mat noise(image.size(), CV_16S);
    cv::RNG random(seed);
    random.fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat sum;
    image.convertTo(sum, CV_16S);
    sum += noise;
    sum.convertTo(image, CV_8U);
}

std::set<int> LeftOutOfRow(const VQ::PatchList& list, int row) {
    std::set<int> cols;
    for (const PatchInfo& patch : list.patches) {
        if (patch.row == row && (patch.flags & kPatchDeleting) != 0) cols.insert(patch.col);
    }
    return cols;
}

}  // namespace

// A short last row of two patches, the second a faint tint, and twelve empty places, under a noise of 5 levels. The
// commonest level of a place scatters over a few levels with such noise, more than it does over the paper beyond the
// row at these seeds; the empty places still go whole, and the faint patch stays.
TEST(EmptyPlaces, GoWholeUnderTheScatterOfTheScanAndLeaveAFaintPatch) {
    for (const uint64_t seed : {8, 11, 18, 36}) {
        const PatchGrid grid{.rows = 3, .cols = 14, .firstCentre = {150, 150}, .pitch = 100};
        VQ::PatchList list = MakePatchList(grid);
        cv::Mat content(600, 1600, CV_8UC1, cv::Scalar(kPaper));
        std::set<int> empty;
        for (const PatchInfo& patch : list.patches) {
            cv::Mat cell = content(patch.quad.BoundingBox().Rect());
            if (patch.row < 2 || patch.col == 0) {
                cell.setTo(kInk);
            } else if (patch.col == 1) {
                cell.setTo(kFaintTint);
            } else {
                empty.insert(patch.col);
            }
        }
        AddNoise(content, 5, seed);
        VQImageBase sheet;
        sheet.SetImage(content);

        MarkPaperAtEnds(list, Axis::Y, sheet);

        EXPECT_EQ(LeftOutOfRow(list, 2), empty) << seed;
        EXPECT_NE(list.confidenceFlags & ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED, 0U) << seed;
    }
}

// On a sheet fed turned, a single empty place lies at the start of the first row, where many targets have a patch of
// bare paper. It stays as a patch, with the warning that a place of bare paper at an end of a line carries.
TEST(EmptyPlaces, KeepASinglePlaceAtTheStartOfTheFirstRowWithAWarning) {
    const PatchGrid grid{.rows = 3, .cols = 6, .firstCentre = {250, 250}, .pitch = 100};
    VQ::PatchList list = MakePatchList(grid);
    cv::Mat content(600, 900, CV_8UC1, cv::Scalar(kPaper));
    for (const PatchInfo& patch : list.patches) {
        if (patch.row != 0 || patch.col != 0) content(patch.quad.BoundingBox().Rect()).setTo(kInk);
    }
    VQImageBase sheet;
    sheet.SetImage(content);

    MarkPaperAtEnds(list, Axis::Y, sheet);

    EXPECT_THAT(LeftOutOfRow(list, 0), testing::IsEmpty());
    EXPECT_EQ(list.confidenceFlags, ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED);
}
