// Telling one line of patches from two, where a fit laid a boundary across patches.

#include <gtest/gtest.h>

#include <functional>

#include "chart/linescutapart.h"
#include "support/patchgrid.h"

namespace {

constexpr int kPaper = 240;  // grey levels

/// Six rows of six butted patches of 60 px.
const PatchGrid kGrid{.rows = 6, .cols = 6, .firstCentre = {80, 80}, .pitch = 60};

/// An ink for every patch, at least 35 levels from those of its neighbours in the row and the column.
int InkOf(int row, int col) { return 20 + 35 * ((col + 3 * row) % 7); }

struct Picture {
    const char* name;
    std::function<int(int row, int col)> ink;
    bool isCutApart;
};

const Picture kPictures[] = {
    {"EveryPatchOfItsOwnInk", InkOf, false},
    {"RowsOneAndTwoOneRow", [](int row, int col) { return InkOf(row == 2 ? 1 : row, col); }, true},
    {"ColumnsOneAndTwoOneColumn", [](int row, int col) { return InkOf(row, col == 2 ? 1 : col); }, true},
    {"RowsOneAndTwoAlikeButInOneColumn", [](int row, int col) { return InkOf(row == 2 && col != 3 ? 1 : row, col); },
     false},
    // Two rows are ramps of nearly one ink, as targets have: each is one ink along it, and yet no two rows are alike.
    {"RowsOfRamps", [](int row, int col) { return row < 2 ? 40 + 50 * row + 2 * col : InkOf(row, col); }, false},
};

void AddNoise(cv::Mat& image, double sigma) {
    cv::Mat noise(image.size(), CV_16S);
    cv::RNG(1).fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat sum;
    image.convertTo(sum, CV_16S);
    sum += noise;
    sum.convertTo(image, CV_8U);
}

}  // namespace

TEST(LinesCutApart, AreToldFromNeighbouringLines) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        VQ::PatchList list = MakePatchList(kGrid);
        cv::Mat image(480, 480, CV_8UC1, cv::Scalar(kPaper));
        for (const PatchInfo& patch : list.patches) {
            image(patch.quad.BoundingBox().Rect()).setTo(picture.ink(patch.row, patch.col));
        }
        AddNoise(image, 5);

        FlagLinesCutApart(list, image);

        EXPECT_EQ((list.confidenceFlags & ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH) != 0, picture.isCutApart);
    }
}
