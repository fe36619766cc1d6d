// The boundaries that the edge filter draws between a chart's patches.

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>
#include <string>

#include "chart/edgefilterext.h"

using testing::Each;
using testing::Gt;
using testing::Le;

namespace {

constexpr int kPaper = 215;
constexpr int kSpacer = 15;  // black

/// Four columns of patches, 84 px wide, that stand on `spacer` px of black between them and around them, and the
/// columns of the image at which the grey level steps. Turned, they are rows.
struct SpacedColumns {
    SpacedColumns(int spacer, bool isTurned) {
        constexpr int kPatch = 84;
        constexpr int kLeft = 40;
        constexpr int kTop = 30;
        constexpr int kRows = 4;
        constexpr int kGreys[] = {150, 90, 180, 120};
        const int pitch = kPatch + spacer;
        const cv::Rect area(kLeft, kTop, 4 * pitch + spacer, kRows * pitch + spacer);
        chart.image = cv::Mat1b(area.height + 2 * kTop, area.width + 2 * kLeft, kPaper);
        chart.image(area) = kSpacer;
        for (int col = 0; col < 4; ++col) {
            const int left = area.x + spacer + col * pitch;
            for (int row = 0; row < kRows; ++row) {
                chart.image(cv::Rect(left, area.y + spacer + row * pitch, kPatch, kPatch)) = kGreys[(row + col) % 4];
            }
            steps.insert(steps.end(), {left, left + kPatch});
        }
        steps.insert(steps.end(), {area.x, area.br().x});
        cv::GaussianBlur(chart.image, chart.image, {0, 0}, 0.8);
        chart.quad = Quad::Of(Bounds::Of(isTurned ? cv::Rect(area.y, area.x, area.height, area.width) : area));
        if (isTurned) chart.image = chart.image.t();
    }

    /// The distance in pixels from each marked column of `lines` to the nearest step.
    std::vector<int> DistancesToSteps(const cv::Mat& lines) const {
        std::vector<int> distances;
        for (int x = 0; x < lines.cols; ++x) {
            if (cv::countNonZero(lines.col(x)) == 0) continue;
            int nearest = lines.cols;
            for (const int step : steps) nearest = std::min(nearest, std::abs(x - step));
            distances.push_back(nearest);
        }
        return distances;
    }

    /// For each step, the share of the rows in which `lines` marks a pixel near it.
    std::vector<double> ShareOfRowsNearSteps(const cv::Mat& lines) const {
        std::vector<double> shares;
        for (const int step : steps) {
            const cv::Mat near = lines.colRange(step - kNear, step + kNear + 1);
            cv::Mat marked;
            cv::reduce(near, marked, 1, cv::REDUCE_MAX);
            shares.push_back(static_cast<double>(cv::countNonZero(marked)) / lines.rows);
        }
        return shares;
    }

    /// Thinning leaves a line on either side of a step's middle.
    static constexpr int kNear = 2;

    ChartImageBase chart;
    std::vector<int> steps;  ///< The first column of a new grey level.
};

}  // namespace

// A black spacer of 7 px (0.6 mm) is no wider than the filter's reach, so the steps into and out of it meet; they must
// still be drawn as two lines, and none in its middle, which is neither patch's edge.
TEST(EdgeFilterExt, DrawsBothEdgesOfANarrowSpacer) {
    for (const bool isTurned : {false, true}) {
        for (const int spacer : {7, 12}) {
            const SpacedColumns columns(spacer, isTurned);
            const EdgeImages images = EdgeFilterExt::DoEdgeFilterExt(columns.chart);
            const cv::Mat lines = isTurned ? cv::Mat(images.edgeImageH.t()) : images.edgeImageV;
            const std::string what = (isTurned ? "rows, spacer " : "columns, spacer ") + std::to_string(spacer);
            EXPECT_THAT(columns.DistancesToSteps(lines), Each(Le(SpacedColumns::kNear))) << what;
            EXPECT_THAT(columns.ShareOfRowsNearSteps(lines), Each(Gt(0.6))) << what;
        }
    }
}

// The filter runs band by band; a line must not depend on where the bands part the image.
TEST(EdgeFilterExt, DrawsTheSameLinesWhereverTheBandsPart) {
    constexpr int kCompared = 380;  // rows, clear of either edge of the image
    SpacedColumns rows(7, true);
    cv::Mat noise(rows.chart.image.size(), CV_16SC1);
    cv::randn(noise, 0, 3);
    cv::add(rows.chart.image, noise, rows.chart.image, cv::noArray(), CV_8U);
    const cv::Mat lines = EdgeFilterExt::DoEdgeFilterExt(rows.chart).edgeImageH.rowRange(20, 20 + kCompared);

    for (int shift = 1; shift < 8; ++shift) {
        ChartImageBase shifted = rows.chart;
        cv::vconcat(cv::Mat1b(shift, rows.chart.image.cols, kPaper), rows.chart.image, shifted.image);
        const cv::Mat shiftedLines =
            EdgeFilterExt::DoEdgeFilterExt(shifted).edgeImageH.rowRange(20 + shift, 20 + shift + kCompared);
        EXPECT_EQ(cv::countNonZero(lines != shiftedLines), 0) << "shifted by " << shift << " rows";
    }
}
