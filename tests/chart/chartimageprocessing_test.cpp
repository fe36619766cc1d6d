// The recognition of charts that are cut out by hand.

#include "chart/chartimageprocessing.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <span>
#include <string>
#include <vector>

#include "chart/patchpitch.h"

namespace {

constexpr int kPaper = 210;
constexpr int kPatch = 100;
const cv::Point kOrigin(400, 300);

class ChartRecognition : public testing::Test {
protected:
    ChartRecognition() { sheet_.SetImage(cv::Mat(1000, 1200, CV_8UC1, cv::Scalar(kPaper)), 0.1, 0.1); }

    /// Draws a chequered grid at kOrigin and returns its outline.
    cv::Rect DrawGrid(int rows, int cols, int gap) {
        cv::Rect outline;
        for (int i = 0; i < rows * cols; ++i) {
            const cv::Point cell(i % cols, i / cols);
            const cv::Rect patch(kOrigin + cell * (kPatch + gap), cv::Size(kPatch, kPatch));
            sheet_.image(patch) = (cell.x + cell.y) % 2 == 0 ? 20 : 140;
            outline |= patch;
        }
        return outline;
    }

    /// Adds a normal scatter of `deviation` grey levels to every pixel of the sheet, the same on every run.
    void AddNoise(double deviation) {
        cv::Mat noise(sheet_.image.size(), CV_16SC1);
        cv::RNG(1).fill(noise, cv::RNG::NORMAL, 0, deviation);
        cv::Mat noisy;
        sheet_.image.convertTo(noisy, CV_16SC1);
        noisy += noise;
        noisy.convertTo(sheet_.image, CV_8UC1);
    }

    /// The outline of `rows` by `cols` cells of a grid drawn with gaps of 12 at kOrigin, from the cell at `row`, `col`.
    static cv::Rect Cells(int row, int col, int rows, int cols) {
        const int pitch = kPatch + 12;
        return {kOrigin + cv::Point(col, row) * pitch, cv::Size(cols * pitch - 12, rows * pitch - 12)};
    }

    /// `area` with a rim of 5 around it, as the extraction cuts a chart out.
    static cv::Rect WithRim(const cv::Rect& area) {
        const cv::Point rim(5, 5);
        return {area.tl() - rim, area.br() + rim};
    }

    ChartImageBase& AddChart(const cv::Rect& area, ChartType type = ChartType::Standard) {
        auto chart = CreateChartImage(type);
        chart->CutFrom(sheet_, area);
        charts_.Add(std::move(chart));
        return *charts_.GetAt(charts_.Number() - 1);
    }

    AlgoResult Recognize(std::span<const Bounds> unreadAreas = {}) {
        return ChartImageProcessing::DoChartRecognition(charts_, sheet_, unreadAreas);
    }

    static void ExpectGrid(const VQ::PatchList& list, uint32_t rows, uint32_t cols, int gap) {
        EXPECT_EQ(list.rows, rows);
        EXPECT_EQ(list.cols, cols);
        EXPECT_EQ(list.patches.size(), rows * cols);
        for (const PatchInfo& patch : list.patches) {
            const cv::Point2d corner = kOrigin + cv::Point(patch.col, patch.row) * (kPatch + gap);
            EXPECT_LE(cv::norm(patch.centre - corner - cv::Point2d(kPatch - 1, kPatch - 1) / 2), 3) << patch.centre;
        }
    }

    ChartImageBase sheet_;
    ChartImageList charts_;
};

}  // namespace

TEST_F(ChartRecognition, TellsRegularGapsFromButtedPatches) {
    const ChartImageBase& gapped = AddChart(DrawGrid(7, 7, 12) + cv::Point(-15, -15) + cv::Size(30, 30));
    EXPECT_TRUE(CheckPatchPitch(gapped, Axis::X));
    EXPECT_TRUE(CheckPatchPitch(gapped, Axis::Y));
    const ChartImageBase& butted = AddChart(DrawGrid(7, 7, 0));
    EXPECT_FALSE(CheckPatchPitch(butted, Axis::X));
    EXPECT_FALSE(CheckPatchPitch(butted, Axis::Y));
}

TEST_F(ChartRecognition, DropsGuessedRowsAndColumnsOfBarePaper) {
    const cv::Rect grid = DrawGrid(4, 5, 0);
    const ChartImageBase& chart = AddChart(grid + cv::Point(0, -2 * kPatch) + cv::Size(kPatch, 2 * kPatch));
    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);
    ExpectGrid(chart.patchList, 4, 5, 0);
    EXPECT_EQ(chart.patchList.confidence, VQ::PatchList::kFullConfidence);
    EXPECT_EQ(chart.patchList.confidenceFlags, ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED);
    EXPECT_LE(cv::norm(chart.quad.lt - grid.tl()), 3);
}

TEST_F(ChartRecognition, KeepsEveryRowThatTheUserLeftInAnEditedScan) {
    sheet_.edited = true;
    const ChartImageBase& chart = AddChart(DrawGrid(4, 5, 12) + cv::Size(0, kPatch + 12));
    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);
    ExpectGrid(chart.patchList, 5, 5, 12);
}

TEST_F(ChartRecognition, DoubtsAPatchWithAMarkOnIt) {
    const ChartImageBase& chart = AddChart(DrawGrid(4, 5, 0));
    cv::circle(sheet_.image, kOrigin + cv::Point(150, 50), 25, 15, cv::FILLED);
    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);
    EXPECT_EQ(chart.patchList.confidenceFlags, ZR5_CONFIDENCE_W_NOT_SOLID_COLOR);
    for (const PatchInfo& patch : chart.patchList.patches) {
        EXPECT_EQ(patch.flags, patch.row == 0 && patch.col == 1 ? kPatchNotSolid : 0);
    }
}

TEST_F(ChartRecognition, SucceedsWithAnyChartAndTakesTheTypeFromEmptyOnes) {
    EXPECT_EQ(Recognize(), AlgoResult::AREA_NOT_FOUND);
    const ChartImageBase& blank = AddChart({110, 110, 200, 200});
    const ChartImageBase& tiny = AddChart({110, 110, 3, 1});
    EXPECT_EQ(Recognize(), AlgoResult::AREA_NOT_FOUND);
    EXPECT_EQ(blank.chartType, ChartType::None);
    EXPECT_EQ(tiny.chartType, ChartType::None);

    AddChart(DrawGrid(4, 5, 0));
    AddChart({110, 110, 200, 200});
    EXPECT_EQ(Recognize(), AlgoResult::SUCCESS);
}

// A row of patches as light as the paper parts a chart, so that its two pieces are cut out apart. Each is read, and
// each is flagged, unless the pieces lie further apart than two missing rows. A piece of a single row shows only its
// patches' height, which the gaps leave short of the pitch, and is flagged all the same.
TEST_F(ChartRecognition, FlagsThePiecesOfAChartThatARowOfPaleTintsParted) {
    const int pitch = kPatch + 12;
    const struct {
        int missingRows;
        uint32_t lowerRows;
        ConfidenceFlags flags;
    } cases[] = {{1, 2, ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH},
                 {2, 2, ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH},
                 {3, 2, 0},
                 {1, 1, ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH}};
    for (const auto& [missingRows, lowerRows, flags] : cases) {
        SCOPED_TRACE(testing::Message() << missingRows << " missing, " << lowerRows << " below");
        charts_.RemoveIf([](const ChartImageBase&) { return true; });
        sheet_.image.setTo(kPaper);
        DrawGrid(2 + missingRows + static_cast<int>(lowerRows), 5, 12);
        sheet_.image(cv::Rect(kOrigin + cv::Point(0, 2 * pitch), cv::Size(5 * pitch, missingRows * pitch))) = kPaper;
        const auto piece = [&](int firstRow, int rows) {
            return cv::Rect(kOrigin + cv::Point(0, firstRow * pitch), cv::Size(5 * pitch - 12, rows * pitch - 12)) +
                   cv::Point(-15, -15) + cv::Size(30, 30);
        };
        const ChartImageBase& upper = AddChart(piece(0, 2));
        const ChartImageBase& lower = AddChart(piece(2 + missingRows, static_cast<int>(lowerRows)));

        ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

        ASSERT_EQ(upper.patchList.rows, 2U);
        ASSERT_EQ(lower.patchList.rows, lowerRows);
        EXPECT_EQ(upper.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, flags);
        EXPECT_EQ(lower.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, flags);
    }
}

// A line of pale tints, a few levels off the paper, parts a chart, so that its pieces are cut out apart. Read as one
// chart over both, it finds that line again. Over a line of bare paper the two stay apart, and flagged. Pieces next to
// each other on the chart's grid, with no line missing between them, are one chart too, and so are pieces that each
// reached over the line between them and hold its patches both.
TEST_F(ChartRecognition, ReadsAChartThatALineOfPaleTintsPartedAsOne) {
    const int pitch = kPatch + 12;
    const struct {
        int missingRows;
        int level;
        bool isOne;
    } cases[] = {{-1, kPaper, true},    {0, kPaper, true},     {1, kPaper - 8, true},
                 {2, kPaper - 8, true}, {1, kPaper + 7, true}, {1, kPaper, false}};
    for (const auto& [missingRows, level, isOne] : cases) {
        SCOPED_TRACE(testing::Message() << missingRows << " rows at level " << level);
        charts_.RemoveIf([](const ChartImageBase&) { return true; });
        sheet_.image.setTo(kPaper);
        const int rows = 2 + missingRows + 2;
        DrawGrid(rows, 5, 12);
        for (int row = 2; row < 2 + missingRows; ++row) {
            for (int col = 0; col < 5; ++col) {
                sheet_.image(cv::Rect(kOrigin + cv::Point(col, row) * pitch, cv::Size(kPatch, kPatch))) = level;
            }
        }
        const cv::Size pieceSize(5 * pitch - 12, 2 * pitch - 12);
        AddChart(cv::Rect(kOrigin, pieceSize) + cv::Point(-5, -5) + cv::Size(10, 10));
        AddChart(cv::Rect(kOrigin + cv::Point(0, (2 + missingRows) * pitch), pieceSize) + cv::Point(-5, -5) +
                 cv::Size(10, 10));

        ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

        ASSERT_EQ(charts_.Number(), isOne ? 1U : 2U);
        const VQ::PatchList& list = charts_.GetAt(0)->patchList;
        if (isOne) ExpectGrid(list, rows, 5, 12);
        EXPECT_EQ(list.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH,
                  isOne ? 0 : ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH);
    }
}

// Two charts on one grid with a row of bare paper between them, at the paper's edge: one pitch beyond the row's end
// lies the white outside the paper, which is no measure of the bare paper between the charts. They stay apart.
TEST_F(ChartRecognition, KeepsApartTwoChartsOnOneGridAtThePapersEdge) {
    const int pitch = kPatch + 12;
    const cv::Rect grid = DrawGrid(5, 5, 12);
    sheet_.image(cv::Rect(kOrigin + cv::Point(0, 2 * pitch), cv::Size(5 * pitch, pitch))) = kPaper;
    sheet_.image.colRange(grid.br().x + 12, sheet_.image.cols) = 255;
    const cv::Size pieceSize(5 * pitch - 12, 2 * pitch - 12);
    AddChart(cv::Rect(kOrigin, pieceSize) + cv::Point(-5, -5) + cv::Size(10, 10));
    AddChart(cv::Rect(kOrigin + cv::Point(0, 3 * pitch), pieceSize) + cv::Point(-5, -5) + cv::Size(10, 10));

    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

    ASSERT_EQ(charts_.Number(), 2U);
    for (size_t i = 0; i < charts_.Number(); ++i) {
        EXPECT_EQ(charts_.GetAt(i)->patchList.rows, 2U);
        EXPECT_EQ(charts_.GetAt(i)->patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH,
                  ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH);
    }
}

// The pale tints take the first row of a chart's last line too, but for a patch of its own and two at its end, which
// lie a pitch apart: the line shows only its patches' size, which the gaps leave short of the pitch. The chart made
// whole takes in the single patch as well.
TEST_F(ChartRecognition, JoinsAPieceOfOneLineAndTakesInAPatchThatLiesInTheChartMadeWhole) {
    const int pitch = kPatch + 12;
    DrawGrid(4, 4, 12);
    const auto cell = [&](int row, int col) {
        return cv::Rect(kOrigin + cv::Point(col, row) * pitch, cv::Size(kPatch, kPatch));
    };
    for (const cv::Point pale : {cv::Point(0, 2), cv::Point(1, 2), cv::Point(2, 2), cv::Point(3, 2), cv::Point(1, 3)}) {
        sheet_.image(cell(pale.y, pale.x)) = kPaper - 10;
    }
    const cv::Point rim(5, 5);
    AddChart(cv::Rect(cell(0, 0).tl() - rim, cell(1, 3).br() + rim));
    AddChart(cv::Rect(cell(3, 2).tl() - rim, cell(3, 3).br() + rim));
    AddChart(cv::Rect(cell(3, 0).tl() - rim, cell(3, 0).br() + rim));

    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

    ASSERT_EQ(charts_.Number(), 1U);
    ExpectGrid(charts_.GetAt(0)->patchList, 4, 4, 12);
    EXPECT_EQ(charts_.GetAt(0)->patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, 0U);
}

// The larger piece of a parted chart may yield nothing, as the paper beside the grid does here, or be so sparse that
// the extraction takes it for no chart at all. The smaller one that is read is then flagged, unless the other lies
// further off than two missing rows, or is the smaller.
TEST_F(ChartRecognition, FlagsAChartBesideALargerPieceThatYieldedNothing) {
    const int pitch = kPatch + 12;
    const struct {
        int missingRows;
        int unreadRows;
        ConfidenceFlags flags;
    } cases[] = {{1, 5, ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH}, {3, 5, 0}, {1, 1, 0}};
    for (const bool isExtracted : {true, false}) {
        for (const auto& [missingRows, unreadRows, flags] : cases) {
            SCOPED_TRACE(testing::Message() << missingRows << " missing, " << unreadRows << " unread, "
                                            << (isExtracted ? "extracted" : "left on the labels"));
            charts_.RemoveIf([](const ChartImageBase&) { return true; });
            sheet_.image.setTo(kPaper);
            const ChartImageBase& read = AddChart(DrawGrid(2, 5, 12) + cv::Point(-15, -15) + cv::Size(30, 30));
            const cv::Point unreadCorner = kOrigin + cv::Point(0, (2 + missingRows) * pitch);
            const cv::Rect unread(unreadCorner, cv::Size(5 * pitch - 12, unreadRows * pitch - 12));
            if (isExtracted) AddChart(unread);
            const std::vector<Bounds> unreadAreas = {Bounds::Of(unread)};

            ASSERT_EQ(Recognize(isExtracted ? std::span<const Bounds>() : unreadAreas), AlgoResult::SUCCESS);

            ASSERT_EQ(read.patchList.rows, 2U);
            EXPECT_EQ(read.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, flags);
        }
    }
}

// Pale tints may part a block in a corner of a chart from an L-shaped rest, too sparse for a chart, whose box then lies
// over the block that was read. Most of the chart is left unread, and the block is flagged; not so where the area
// left unread reaches over no more than a corner of it.
TEST_F(ChartRecognition, FlagsAChartThatALargerAreaLeftUnreadWrapsAround) {
    const struct {
        cv::Rect unread;
        ConfidenceFlags flags;
    } cases[] = {{Cells(0, 0, 6, 5), ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH}, {Cells(3, 0, 3, 3), 0}};
    for (const auto& [unread, flags] : cases) {
        SCOPED_TRACE(unread);
        charts_.RemoveIf([](const ChartImageBase&) { return true; });
        sheet_.image.setTo(kPaper);
        DrawGrid(6, 5, 12);
        const cv::Rect block = Cells(2, 2, 2, 3);
        const ChartImageBase& read = AddChart(cv::Rect(block.tl() - cv::Point(5, 5), block.br() + cv::Point(5, 5)));
        const std::vector<Bounds> unreadAreas = {Bounds::Of(unread)};

        ASSERT_EQ(Recognize(unreadAreas), AlgoResult::SUCCESS);

        ASSERT_EQ(read.patchList.rows, 2U);
        ASSERT_EQ(read.patchList.cols, 3U);
        EXPECT_EQ(read.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, flags);
    }
}

// The largest piece of a parted chart may be so sparse that the extraction takes it for no chart, and the pieces
// around it then lie further apart than two missing rows: here a row on top, a line of pale tints, and a block in the
// corner of the area left unread. Read as one chart over that area and both pieces, the chart is whole. A single piece
// beside the area is no sign that the area is of its chart: it stays apart and flagged, as it does where the area's
// rows are bare paper, or where the area reaches a column further than the chart that was read.
TEST_F(ChartRecognition, ReadsAnAreaThatTheExtractionLeftUnreadAsOneChartWithThePiecesAroundIt) {
    const struct {
        bool isBlockRead;
        bool isAreaPrinted;
        int areaCols;
        bool isOne;
    } cases[] = {{true, true, 5, true}, {false, true, 5, false}, {true, false, 5, false}, {true, true, 6, false}};
    for (const auto& [isBlockRead, isAreaPrinted, areaCols, isOne] : cases) {
        SCOPED_TRACE(testing::Message() << (isBlockRead ? "block read, " : "block unread, ")
                                        << (isAreaPrinted ? "printed, " : "bare paper, ") << areaCols << " columns");
        charts_.RemoveIf([](const ChartImageBase&) { return true; });
        sheet_.image.setTo(kPaper);
        DrawGrid(6, 5, 12);
        for (int col = 0; col < 5; ++col) sheet_.image(Cells(1, col, 1, 1)) = kPaper - 8;
        if (!isAreaPrinted) sheet_.image(Cells(2, 0, 2, 5)) = kPaper;
        AddChart(WithRim(Cells(0, 0, 1, 5)), ChartType::Strip);
        if (isBlockRead) AddChart(WithRim(Cells(4, 3, 2, 2)));
        const std::vector<Bounds> unreadAreas = {Bounds::Of(Cells(2, 0, 4, areaCols))};

        ASSERT_EQ(Recognize(unreadAreas), AlgoResult::SUCCESS);

        ASSERT_EQ(charts_.Number(), isOne || !isBlockRead ? 1U : 2U);
        const VQ::PatchList& top = charts_.GetAt(0)->patchList;
        if (isOne) ExpectGrid(top, 6, 5, 12);
        EXPECT_EQ(top.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH,
                  isOne ? 0 : ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH);
    }
}

// Tints nearly as light as the paper may fill the last row or the first column of a chart, which the extraction then
// leaves out of the chart's area. The line beyond that end shows print on the chart's grid, and the chart is read again
// together with it; a line of bare paper there stays out, as does one that lies on another chart.
TEST_F(ChartRecognition, TakesInALineOfPaleTintsBeyondAnEndOfTheChart) {
    const int pitch = kPatch + 12;
    const struct {
        const char* name;
        cv::Rect paleLine;
        cv::Rect read;
        bool isPrinted;
        bool isOnAnotherChart;
        uint32_t rows;
        uint32_t cols;
    } cases[] = {{"last row", Cells(4, 0, 1, 5), Cells(0, 0, 4, 5), true, false, 5, 5},
                 {"first column", Cells(0, 0, 5, 1), Cells(0, 1, 5, 4), true, false, 5, 5},
                 {"bare paper", Cells(4, 0, 1, 5), Cells(0, 0, 4, 5), false, false, 4, 5},
                 {"on another chart", Cells(4, 0, 1, 5), Cells(0, 0, 4, 5), true, true, 4, 5}};
    for (const auto& [name, paleLine, read, isPrinted, isOnAnotherChart, rows, cols] : cases) {
        SCOPED_TRACE(name);
        charts_.RemoveIf([](const ChartImageBase&) { return true; });
        sheet_.image.setTo(kPaper);
        DrawGrid(5, 5, 12);
        sheet_.image(WithRim(paleLine)) = kPaper;
        if (isPrinted) {
            for (int i = 0; i < 5; ++i) {
                const cv::Point cell = paleLine.width > paleLine.height ? cv::Point(i, 0) : cv::Point(0, i);
                sheet_.image(cv::Rect(paleLine.tl() + cell * pitch, cv::Size(kPatch, kPatch))) = kPaper - 13;
            }
        }
        AddChart(WithRim(read));
        if (isOnAnotherChart) AddChart(WithRim(paleLine), ChartType::Generic);

        ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

        const VQ::PatchList& list = charts_.GetAt(0)->patchList;
        EXPECT_EQ(list.rows, rows);
        EXPECT_EQ(list.cols, cols);
        if (rows == 5 && cols == 5) ExpectGrid(list, 5, 5, 12);
    }
}

// Row labels one pitch beside a chart are no line of its patches, though the scan's noise moves the median of each
// label's place off the paper's, as a tint would: a label is dark strokes on paper, not one flat tint. The chart's dark
// spacers carry its grid out to them.
TEST_F(ChartRecognition, LeavesOutAColumnOfRowLabelsBesideTheChart) {
    const int gap = 12;
    const int pitch = kPatch + gap;
    const cv::Rect grid(kOrigin, cv::Size(5 * pitch - gap, 5 * pitch - gap));
    sheet_.image(cv::Rect(grid.tl() - cv::Point(gap, gap), grid.br() + cv::Point(gap, gap))) = 80;
    DrawGrid(5, 5, gap);
    for (int row = 0; row < 5; ++row) {
        const cv::Point place = kOrigin + cv::Point(-pitch, row * pitch);
        cv::putText(sheet_.image, std::string(1, static_cast<char>('A' + row)), place + cv::Point(25, 75),
                    cv::FONT_HERSHEY_SIMPLEX, 2, 20, 8);
    }
    AddNoise(4);
    const ChartImageBase& chart = AddChart(cv::Rect(grid.tl() - cv::Point(5, 5), grid.br() + cv::Point(5, 5)));

    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

    ExpectGrid(chart.patchList, 5, 5, gap);
}

// Two charts of one layout, one above the other, on bare paper. The pieces of one chart lie on its grid within the
// fit's scatter; charts of their own set a fifth of a pitch off it are charts of their own.
TEST_F(ChartRecognition, LeavesTwoChartsOfOnePitchOffEachOthersGridUnflagged) {
    const int pitch = kPatch + 12;
    const struct {
        int offset;
        ConfidenceFlags flags;
    } cases[] = {{0, ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH}, {pitch / 5, 0}};
    for (const auto& [offset, flags] : cases) {
        SCOPED_TRACE(offset);
        charts_.RemoveIf([](const ChartImageBase&) { return true; });
        sheet_.image.setTo(kPaper);
        const cv::Rect upperGrid = DrawGrid(2, 5, 12);
        const cv::Rect lowerGrid = upperGrid + cv::Point(0, 3 * pitch + offset);
        sheet_.image(upperGrid).copyTo(sheet_.image(lowerGrid));
        const ChartImageBase& upper = AddChart(upperGrid + cv::Point(-15, -15) + cv::Size(30, 30));
        const ChartImageBase& lower = AddChart(lowerGrid + cv::Point(-15, -15) + cv::Size(30, 30));

        ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

        ASSERT_EQ(upper.patchList.rows, 2U);
        ASSERT_EQ(lower.patchList.rows, 2U);
        EXPECT_EQ(upper.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, flags);
        EXPECT_EQ(lower.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, flags);
    }
}

// Two strips of a row each, of patches 100 and 60 px tall, two patch heights of the first apart. A single row shows no
// pitch down the sheet, only its patches' height, and these differ: they are strips of their own.
TEST_F(ChartRecognition, LeavesTwoSingleRowsOfDifferentHeightsUnflagged) {
    const int pitch = kPatch + 12;
    const int lowHeight = 60;
    const cv::Point lowOrigin = kOrigin + cv::Point(0, 2 * kPatch + (kPatch - lowHeight) / 2);
    for (int col = 0; col < 5; ++col) {
        const int level = col % 2 == 0 ? 20 : 140;
        sheet_.image(cv::Rect(kOrigin + cv::Point(col * pitch, 0), cv::Size(kPatch, kPatch))) = level;
        sheet_.image(cv::Rect(lowOrigin + cv::Point(col * pitch, 0), cv::Size(kPatch, lowHeight))) = level;
    }
    const cv::Point rim(15, 15);
    const ChartImageBase& high = AddChart(cv::Rect(kOrigin - rim, kOrigin + cv::Point(5 * pitch - 12, kPatch) + rim));
    const ChartImageBase& low =
        AddChart(cv::Rect(lowOrigin - rim, lowOrigin + cv::Point(5 * pitch - 12, lowHeight) + rim));

    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

    ASSERT_EQ(charts_.Number(), 2U);
    ASSERT_EQ(high.patchList.patches.size(), 5U);
    ASSERT_EQ(low.patchList.patches.size(), 5U);
    EXPECT_EQ(high.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, 0U);
    EXPECT_EQ(low.patchList.confidenceFlags & ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, 0U);
}

// A strip of patches parted by black spacers, under a black bar that touches it and is a third as tall. Each height
// shows once, and the bar's edges are the stronger; but the bar is one ink across the spacers, and no row of patches.
TEST_F(ChartRecognition, ReadsAStripUnderAHeaderBarThatTouchesIt) {
    constexpr int kCols = 6;
    constexpr int kHeight = 150;
    constexpr int kSpacer = 24;
    constexpr int kBarHeight = 60;
    constexpr int kBarDistance = 3;
    constexpr int kBlack = 10;
    const int pitch = kPatch + kSpacer;
    const cv::Rect strip(kOrigin, cv::Size(kCols * pitch - kSpacer, kHeight));
    sheet_.image(strip) = kBlack;
    for (int col = 0; col < kCols; ++col) {
        sheet_.image(cv::Rect(kOrigin + cv::Point(col * pitch, 0), cv::Size(kPatch, kHeight))) = 60 + 25 * col;
    }
    const cv::Rect bar(strip.x, strip.y - kBarDistance - kBarHeight, strip.width, kBarHeight);
    sheet_.image(bar) = kBlack;
    const ChartImageBase& chart = AddChart((strip | bar) + cv::Point(-15, -15) + cv::Size(30, 30));

    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

    const VQ::PatchList& list = chart.patchList;
    EXPECT_EQ(list.rows, 1U);
    ASSERT_EQ(list.patches.size(), static_cast<size_t>(kCols));
    for (const PatchInfo& patch : list.patches) {
        const cv::Point2d centre =
            cv::Point2d(kOrigin) + cv::Point2d(patch.col * pitch + (kPatch - 1) / 2.0, (kHeight - 1) / 2.0);
        EXPECT_LE(cv::norm(patch.centre - centre), 3) << patch.centre;
    }
    EXPECT_EQ(list.confidenceFlags & ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH, 0U);
}

// A column of tall butted patches on a grained paper, where the grain lined up marks across the middle of each patch:
// lighter above and darker below in one stretch, the other way round in the next, so that nothing steps on average.
// Beyond the reach of the stronger boundaries, the marks would make each patch two.
TEST_F(ChartRecognition, ReadsTallPatchesThatGrainLinedUpMarksAcross) {
    constexpr int kRows = 5;
    constexpr int kHeight = 130;
    constexpr int kStretch = 20;
    constexpr int kMarkRows = 4;
    constexpr int kMarkLift = 15;  // grey levels
    const int inks[kRows] = {40, 100, 160, 70, 130};
    for (int row = 0; row < kRows; ++row) {
        const cv::Point corner = kOrigin + cv::Point(0, row * kHeight);
        sheet_.image(cv::Rect(corner, cv::Size(kPatch, kHeight))) = inks[row];
        for (int x = 0; x < kPatch; x += kStretch) {
            const int lift = x / kStretch % 2 == 0 ? kMarkLift : -kMarkLift;
            const cv::Point middle = corner + cv::Point(x, kHeight / 2);
            const cv::Size stretch(std::min(kStretch, kPatch - x), kMarkRows);
            sheet_.image(cv::Rect(middle - cv::Point(0, kMarkRows), stretch)) = inks[row] + lift;
            sheet_.image(cv::Rect(middle, stretch)) = inks[row] - lift;
        }
    }
    const cv::Rect strip(kOrigin, cv::Size(kPatch, kRows * kHeight));
    const ChartImageBase& chart = AddChart(strip + cv::Point(-15, -15) + cv::Size(30, 30), ChartType::Strip);

    ASSERT_EQ(Recognize(), AlgoResult::SUCCESS);

    const VQ::PatchList& list = chart.patchList;
    EXPECT_EQ(list.cols, 1U);
    ASSERT_EQ(list.patches.size(), static_cast<size_t>(kRows));
    for (const PatchInfo& patch : list.patches) {
        const cv::Point2d centre =
            cv::Point2d(kOrigin) + cv::Point2d((kPatch - 1) / 2.0, patch.row * kHeight + (kHeight - 1) / 2.0);
        EXPECT_LE(cv::norm(patch.centre - centre), 3) << patch.centre;
    }
}
