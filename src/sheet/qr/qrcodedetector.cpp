/*
 * Finds a QR symbol in a candidate image from the edges along its rows and columns, and reads its
 * modules once it stands upright. One try measures a grid on both axes, locates the third finder
 * pattern, derives the tilt from it and turns the image until the tilt is small. The cells then
 * come from the scan lines kept in the symbol, not from the image. The overload with an iterator
 * repeats such tries over parameter pairs; they share referenceAngle_, the last measured tilt,
 * which it resets before the first.
 */
#include "sheet/qr/qrcodedetector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "geometry/rounding.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr const char* kName = "QRCodeDetector::DetectQRCode";
constexpr const char* kFailed = "QR detection failed: ";

/// Pixels by which the columns are scanned beyond the rows that have edges.
constexpr int kColumnOverscan = 10;

constexpr int kMaxTurns = 5;
// Over a symbol 300 pixels long, this tilt moves an edge by about half a pixel.
constexpr double kUprightDegrees = 0.1;

/// A tilt that has grown by more than this factor since the last measurement is no longer trusted.
constexpr double kMaxTiltGrowth = 1.5;

/// The logs name the scan lines after the edges on them: those of the rows are vertical.
char EdgeLetter(Axis axis) { return axis == Axis::X ? 'V' : 'H'; }

std::optional<QRCellGrid> FindGrid(const QRScanLines& scan, Axis axis, float cellSizeTolerance) {
    std::optional<QRCellGrid> grid;
    if (std::ssize(scan.lists) >= kMinQRLines) {
        grid = DetectCellGrid(scan, cellSizeTolerance);
    } else {
        Log_printf_("%sedgeLists%c_.size() < kMinQRLines(=%u).\n", kFailed, EdgeLetter(axis), kMinQRLines);
    }
    if (!grid) Log_printf_("%sDetectEdges%c failed.\n", kFailed, EdgeLetter(axis));
    return grid;
}

std::optional<QRSymbol> FindSymbol(const cv::Mat& image, const QRDetectedParams& parameters) {
    QRScanLines rows = DetectEdges(image, Axis::X, {0, image.cols}, parameters.MinContrast);
    const std::optional<QRCellGrid> x = FindGrid(rows, Axis::X, parameters.CellSizeTolerance);
    if (!x) return std::nullopt;

    // A grid was found, so rows.lists is not empty and front() and back() are valid. The end of a
    // cv::Range is exclusive, hence the + 1. With edges on rows 5 to 120 of an image of 125 rows,
    // the clamps give 0 to 125.
    const cv::Range height(std::max(rows.lists.front().line - kColumnOverscan, 0),
                           std::min(rows.lists.back().line + kColumnOverscan + 1, image.rows));
    QRScanLines columns = DetectEdges(image, Axis::Y, height, parameters.MinContrast);
    const std::optional<QRCellGrid> y = FindGrid(columns, Axis::Y, parameters.CellSizeTolerance);
    if (!y) return std::nullopt;
    return QRSymbol{std::move(rows), std::move(columns), *x, *y};
}

/// The row (V) and the column (H) through the finder pattern that the grid of that axis did not use.
struct FinderEnds {
    QRExtent v;
    QRExtent h;
};

std::optional<QRExtent> FindFinderEnd(const QRScanLines& scan, Axis axis, FinderSide along, FinderSide across,
                                      float cellSizeTolerance) {
    std::optional<QRExtent> end = DetectFinderPatternEnd(scan, along, across, cellSizeTolerance);
    if (!end) Log_printf_("%sDetectFinderPatternEnd%c failed.\n", kFailed, EdgeLetter(axis));
    return end;
}

// Each axis needs the side of the other grid as well: the rows are searched from the side opposite
// x.side, and y.side tells at which end of them the pattern must lie. For the columns the roles
// are swapped.
std::optional<FinderEnds> FindFinderEnds(const QRSymbol& symbol, float cellSizeTolerance) {
    const auto v = FindFinderEnd(symbol.rows, Axis::X, symbol.x.side, symbol.y.side, cellSizeTolerance);
    if (!v) return std::nullopt;
    const auto h = FindFinderEnd(symbol.columns, Axis::Y, symbol.y.side, symbol.x.side, cellSizeTolerance);
    if (!h) return std::nullopt;
    return FinderEnds{*v, *h};
}

void LogCorners(const QRSymbol& symbol, const FinderEnds& ends) {
    const cv::Point2f leftUpper(symbol.x.extent.start, symbol.y.extent.start);
    const cv::Point2f rightUpper(symbol.x.extent.end, ends.h.start);
    const cv::Point2f leftBottom(ends.v.start, symbol.y.extent.end);
    // Completes the parallelogram: LU (10,10), RU (110,12) and LB (8,110) give RB (108,112).
    const cv::Point2f rightBottom = rightUpper + leftBottom - leftUpper;
    Log_printf_("LU(%f,%f)\nRU(%f,%f)\nLB(%f,%f)\nRB(%f,%f)\n", leftUpper.x, leftUpper.y, rightUpper.x, rightUpper.y,
                leftBottom.x, leftBottom.y, rightBottom.x, rightBottom.y);
}

/// How far the symbol's outer edge with two finder patterns moves along the scan lines of `grid`, from the first of
/// them to the last.
float EdgeDrift(const QRCellGrid& grid, const QRExtent& finderEnd, FinderSide edge) {
    const float drift =
        edge == FinderSide::Near ? finderEnd.start - grid.extent.start : finderEnd.end - grid.extent.end;
    // The difference runs from the grid's line to the third pattern's. For a Far grid that is from
    // the last lines back to the first, so the sign is flipped: an edge at 20 on the grid's line
    // and at 26 on the other drifts by 6 for Near and by -6 for Far.
    return grid.side == FinderSide::Near ? drift : -drift;
}

struct Turn {
    double angle;  ///< Degrees, counter-clockwise.
    cv::Point centre;
};

Turn CalcRotateAngleAndCenter(const QRSymbol& symbol, const FinderEnds& ends) {
    Log_printf_("%s start\n", "QRCodeDetector::CalcRotateAngleAndCenter");
    const QRCellGrid& x = symbol.x;
    const QRCellGrid& y = symbol.y;
    // A pure rotation moves the two edges in opposite directions, so one drift is negated and the
    // tilts add up. With drifts of -10 and 10 over lengths of 200, both tilts are about 2.86
    // degrees, and so is their mean. Averaging also cancels a shear that tilts the edges by
    // opposite amounts.
    const double verticalEdgeTilt = std::atan(-EdgeDrift(x, ends.v, y.side) / y.Length());
    const double horizontalEdgeTilt = std::atan(EdgeDrift(y, ends.h, x.side) / x.Length());
    return {ToDegrees(verticalEdgeTilt + horizontalEdgeTilt) / 2,
            TruncatePoint({(ends.v.start + x.extent.end) / 2, (ends.h.start + y.extent.end) / 2})};
}

/// The turn uncovers black corners, whose edges would pass for the symbol's: a frame of paper covers them.
cv::Mat Turned(const cv::Mat& image, const Turn& turn) {
    constexpr int kPaperRows = 6;
    constexpr int kFrameWidth = 11;
    // Measured before the turn, as uncovered black corners would darken the mean.
    const int paperLevel = Truncate(CalcMeanGrayInRect(image, {0, 0, image.cols - 1, kPaperRows - 1}));

    Log_printf_("Rotate Image RotateAngle = %f \n", turn.angle);
    cv::Mat turned = image;
    RotateImage({&turned, kBlack}, turn.angle, turn.centre, cv::INTER_CUBIC);

    cv::Mat framed(image.size(), CV_8UC1, cv::Scalar(paperLevel));
    // The frame replaces whatever lay in the outer 11 pixels: of an image of 200 by 150, the
    // middle 178 by 128 remain. A side must be longer than 22 pixels for anything to be left.
    const cv::Rect inner(kFrameWidth, kFrameWidth, image.cols - 2 * kFrameWidth, image.rows - 2 * kFrameWidth);
    turned(inner).copyTo(framed(inner));
    return framed;
}

std::optional<cv::Mat> ReadCells(const QRSymbol& symbol) {
    // ExtractCellValues makes a square image from x.nCells alone, so unequal counts must be turned
    // away first.
    if (symbol.x.nCells != symbol.y.nCells) {
        Log_printf_("%s#Cells Mismatch: #X=%u #Y=%u\n", kFailed, symbol.x.nCells, symbol.y.nCells);
        return std::nullopt;
    }
    cv::Mat cells = ExtractCellValues(symbol);
    if (!CheckFinderPatterns(cells, symbol)) return std::nullopt;
    return cells;
}

}  // namespace

AlgoResult QRCodeDetector::DetectQRCode(QRParamIterator& parameters) {
    const Stopwatch stopwatch;
    Log_printf_("%s(AreaID:%d ParamIterator %sImage) start\n", kName, areaId_, "Upright");
    referenceAngle_ = kFirstReferenceAngle;

    AlgoResult result = AlgoResult::QRCODE_NOT_FOUND;
    // The break comes before Advance, so after a success the caller's iterator still stands at the
    // pair that worked. A missing image also ends the loop, since no other pair could change that;
    // an iterator exhausted from the start gives QRCODE_NOT_FOUND.
    for (; !parameters.IsExhausted(); parameters.Advance()) {
        const QRDetectedParams pair = parameters.Current();
        Log_printf_("Trying Parameter[MinContrast:%u CellSizeTolerance:%G Area:%u]\n", pair.MinContrast,
                    pair.CellSizeTolerance, areaId_);
        result = DetectQRCode(pair);
        if (result != AlgoResult::QRCODE_NOT_FOUND) break;
    }
    Log_printf_("%s(ParamIterator) -> %s (elapsed: %G(s))\n", kName, GetAlgoResultName(result), stopwatch.Seconds());
    return result;
}

AlgoResult QRCodeDetector::DetectQRCode(const QRDetectedParams& parameters) {
    const Stopwatch stopwatch;
    Log_printf_("%s(Area:%d Single) start\n", kName, areaId_);

    AlgoResult result = AlgoResult::QRCODE_NOT_FOUND;
    if (candidate_.empty()) {
        result = AlgoResult::CIS_IMAGE_NOT_SET;
    } else if (const std::optional<QRSymbol> symbol = FindUprightSymbol(parameters)) {
        if (const std::optional<cv::Mat> cells = ReadCells(*symbol)) {
            // Assigned on success alone, so a failed try leaves the cells of an earlier one in
            // place.
            cells_ = *cells;
            result = AlgoResult::SUCCESS;
        }
    }
    Log_printf_("%s(Single) -> %s (elapsed: %G(s))\n", kName, GetAlgoResultName(result), stopwatch.Seconds());
    return result;
}

/// Turns the image until the symbol stands upright. One that does not settle is taken as it came.
std::optional<QRSymbol> QRCodeDetector::FindUprightSymbol(const QRDetectedParams& parameters) {
    cv::Mat image = candidate_;
    for (int pass = 0; pass < kMaxTurns; ++pass) {
        std::optional<QRSymbol> symbol = FindSymbol(image, parameters);
        if (!symbol) return std::nullopt;
        const std::optional<FinderEnds> ends = FindFinderEnds(*symbol, parameters.CellSizeTolerance);
        if (!ends) return std::nullopt;
        LogCorners(*symbol, *ends);

        const Turn turn = CalcRotateAngleAndCenter(*symbol, *ends);
        Log_printf_("RotateAngle = %f, count = %d\n", turn.angle, pass);
        const double tilt = std::abs(turn.angle);
        // The new tilt is stored before the comparison with the old one. After 2 degrees, a tilt
        // of 2.5 leads to another turn, while 3.5 exceeds the limit of 3 and the symbol is
        // returned as measured in the current image.
        const double previousTilt = std::exchange(referenceAngle_, tilt);
        if (tilt < kUprightDegrees || tilt > kMaxTiltGrowth * previousTilt) {
            Log_puts_("do not need to rotate image->next step\n");
            return symbol;
        }
        // Later passes turn the result of the earlier ones, so the angle and centre must be those
        // measured in this very image.
        image = Turned(image, turn);
        Log_puts_("smoothing exec\n");
    }
    // Reached after five turns without settling. The turned images are dropped and the candidate
    // is searched again, without a need for the third finder pattern here.
    return FindSymbol(candidate_, parameters);
}
