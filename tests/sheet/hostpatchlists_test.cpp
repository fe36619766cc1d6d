/*
 * Hands the extractor patch lists made outside it, and asks it for an upright image of the paper,
 * checking both against positions known in millimetres. The fixture scans a simulated sheet with a
 * skew of 2 and passes the scan in before a test body runs. Tests then place their lists through
 * the same scanner, so that sheet positions and scan pixels agree. List tests follow the result
 * into charts, flags and sequence; image tests size a buffer first and then have it filled.
 */
#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "patchposextractor.h"
#include "simulator/sheet/scanner.h"
#include "support/patchgrid.h"
#include "support/scratchdirectory.h"

namespace {

/// An A6 sheet with a black square of 40 mm, 20 mm from its left edge and 30 mm from its top.
class ScannedSheet : public testing::Test {
protected:
    // The result is not checked here, so a refused scan shows up only as failures in the tests.
    ScannedSheet() { extractor_->SetCisWholeImage(scanner_.Scan()); }

    // Area 9 is deliberately not the index of any list: the tests expect the extractor to number
    // the areas itself.
    VQ::PatchList ListAt(const cv::Point2d& onSheet) const {
        return MakePatchList({.rows = 2, .cols = 3, .firstCentre = scanner_.ToCis(onSheet), .area = 9});
    }

    ScratchDirectory directory_;
    sim::Scanner scanner_{{.size = sim::kA6, .shapes = {{{20, 30, 40, 40}}}}, {.skew = 2}};
    std::unique_ptr<PatchPosExtractor> extractor_ = CreatePatchPosExtractor(kModeNoiseReduction);
};

using HostPatchLists = ScannedSheet;
using ChartPaperImage = ScannedSheet;

TEST_F(HostPatchLists, GetChartsFlagsAndASequence) {
    // The second list overlaps the first; the lower row of the third lies in the last 33 mm of the sheet.
    ASSERT_EQ(extractor_->SetWholePatchLists({ListAt({20, 20}), ListAt({30, 25}), ListAt({20, 111})}),
              AlgoResult::SUCCESS);
    // The index serves charts and lists alike, so all three lists must have been accepted for the
    // loop to compare matching pairs.
    const PatchLists& lists = extractor_->WholePatchLists();
    for (unsigned area = 0; area < 3; ++area) {
        const ChartImageBase& chart = *extractor_->WholeChartList().GetAt(area);
        EXPECT_EQ(std::tuple(chart.id, chart.chartType), std::tuple(area, ChartType::Standard));
        EXPECT_LE(cv::norm(TransformQuad(chart.quad, extractor_->Transforms()->m1).rb - lists[area].rect_.rb), 3);
        EXPECT_EQ(lists[area].patches.back().area, area);
        EXPECT_EQ(lists[area].confidenceFlags, area < 2 ? 0x2000000U : 0U);
    }
    // The third list starts at 111 mm on a sheet 148 mm long, and its lower row is left out: of 3
    // x 6 = 18 patches, 15 remain in the sequence.
    EXPECT_EQ(lists[2].patches.back().flags, 0xC000);
    EXPECT_EQ(extractor_->Sequence().size(), 15U);

    // The argument may be the very storage that the call replaces, so the lists must survive being
    // passed back.
    EXPECT_EQ(extractor_->SetWholePatchLists(lists), AlgoResult::SUCCESS) << "its own lists";
    EXPECT_EQ(extractor_->WholeChartList().Number(), 3U);
}

TEST_F(HostPatchLists, LeaveNoSequenceWhenTheyAreRefused) {
    ASSERT_EQ(extractor_->SetWholePatchLists({ListAt({20, 20})}), AlgoResult::SUCCESS);
    // 400 mm lies far below the sheet's end, so the first list gets no chart. The second still
    // does: it keeps its place 1 among the lists but takes area 0, as areas count charts. The
    // sequence of the accepted call above must not linger.
    EXPECT_EQ(extractor_->SetWholePatchLists({ListAt({20, 400}), ListAt({20, 20})}), AlgoResult::TM_MISMATCH);
    EXPECT_EQ(extractor_->WholeChartList().Number(), 1U);
    EXPECT_EQ(extractor_->WholePatchLists()[1].patches[0].area, 0);
    EXPECT_TRUE(extractor_->Sequence().empty());

    EXPECT_EQ(extractor_->SetWholePatchLists({}), AlgoResult::THERE_IS_NO_DATA);
    EXPECT_TRUE(extractor_->WholeChartList().IsEmpty());
}

TEST_F(ChartPaperImage, ShowsTheUprightPaperAtTheScale) {
    for (const double scale : {1.0, 0.25}) {
        const double pixelsPerMm = scale * sim::kPixelsPerMm;
        std::vector<uint8_t> buffer(extractor_->GetChartPaperImageSize(scale).ByteCount());
        const ChartPaperImageInfo info = extractor_->GetChartPaperImage(buffer, scale);
        ASSERT_EQ(info.result, AlgoResult::SUCCESS);
        // The width tells an upright image from a mere bounding box: at a tilt of 2 degrees the
        // box would be about 105 + 5 = 110 mm wide, outside the tolerance.
        EXPECT_NEAR(info.size.width / pixelsPerMm, 105, 1);
        EXPECT_NEAR(info.size.height / pixelsPerMm, 148, 1);

        // The buffer is wrapped without a stride, so its rows must be packed. One dark pixel
        // outside the square would already enlarge the box.
        const cv::Rect square = cv::boundingRect(cv::Mat(info.size, CV_8UC1, buffer.data()) < 100);
        EXPECT_LE(cv::norm(cv::Point2d(square.tl()) / pixelsPerMm - cv::Point2d(20, 30)), 0.7) << scale;
        EXPECT_LE(cv::norm(cv::Point2d(square.br()) / pixelsPerMm - cv::Point2d(60, 70)), 0.7) << scale;
    }
}

TEST_F(ChartPaperImage, IsRefusedWithAResultCode) {
    const uint32_t needed = extractor_->GetChartPaperImageSize(0.1).ByteCount();
    // One byte short is enough for a refusal, and the answer still carries the size needed, so
    // that a caller can allocate and retry.
    std::vector<uint8_t> buffer(needed - 1);
    const ChartPaperImageInfo tooSmall = extractor_->GetChartPaperImage(buffer, 0.1);
    EXPECT_EQ(std::tuple(tooSmall.result, tooSmall.ByteCount()), std::tuple(AlgoResult::BUFFER_TOO_SMALL, needed));

    EXPECT_EQ(extractor_->GetChartPaperImage({}, 0.1).result, AlgoResult::INVALID_PARAMETER);
    // Here the byte count is 0 rather than the size needed, as no image of such a scale exists.
    // Even 0.0003, which is within 0 and 1, is refused.
    for (const double scale : {0.0, 1.5, std::nan(""), 0.0003}) {
        const ChartPaperImageInfo info = extractor_->GetChartPaperImage(buffer, scale);
        EXPECT_EQ(std::tuple(info.result, info.ByteCount()), std::tuple(AlgoResult::INVALID_PARAMETER, 0U)) << scale;
    }
}

}  // namespace
