// From the centre lines of a chart to its patch list, with the size of the patches and the confidence in them.

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

#include "chart/chartprocessorbase.h"
#include "chart/patchcolourchecks.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rearrangepatchlist.h"
#include "geometry/rounding.h"

namespace {

/// Replaces `size` by the mean distance in pixels of neighbouring lines at `position` along them. A single line has no
/// neighbour, and leaves it as it is.
void MeasurePitch(const LineEquations& lines, double position, MeanSize& size) {
    if (lines.empty()) size.mean = 0;
    if (lines.size() < 2) return;
    double sum = 0;
    for (size_t i = 1; i < lines.size(); ++i) sum += std::abs(lines[i].At(position) - lines[i - 1].At(position));
    size.count = static_cast<int>(lines.size()) - 1;
    size.mean = sum / size.count;
}

void LogAveragePatchSize(const cv::Size2d& size, const PatchMetrics& metrics) {
    Log_printf_("AveragePatchSize: (%G %G)\n", size.width, size.height);
    metrics.Print();
}

bool IsValidPatchSize(const cv::Size2d& size) {
    return size.width >= gl_nPatchWidthMin && size.width <= gl_nPatchWidthMax && size.height >= gl_nPatchHeightMin &&
           size.height <= gl_nPatchHeightMax;
}

/// The share of the edge pixels that lie outside the strong lines of a projection: small for a clean chart.
double CalcProjectionCoverage(std::span<const int> sums, size_t lineCount) {
    constexpr size_t kGroupWidth = 3;  // pixels
    constexpr double kStrongRatio = 0.3;
    const size_t total = std::accumulate(sums.begin(), sums.end(), size_t{0});
    if (lineCount == 0 || total == 0) return 1;

    const size_t meanPerLine = total / lineCount;
    size_t remaining = total;
    for (size_t first = 0; first < sums.size(); first += kGroupWidth) {
        const std::span group = sums.subspan(first, std::min(kGroupWidth, sums.size() - first));
        const int sum = std::accumulate(group.begin(), group.end(), 0);
        if (sum > kStrongRatio * static_cast<double>(meanPerLine)) remaining -= sum;
    }
    return static_cast<double>(remaining) / static_cast<double>(total);
}

int AtLeast(int size, int minimum, const char* sizeName, const char* minimumName) {
    if (size >= minimum) return size;
    Log_printf_("%s(=%d) too small: modified to %s(=%d)\n", sizeName, size, minimumName, minimum);
    return minimum;
}

Quad QuadFromCenter(const cv::Point& centre, const cv::Size& size) {
    const cv::Size half = size / 2;
    return Quad::Of({centre.x - half.width, centre.y - half.height, centre.x + half.width, centre.y + half.height});
}

std::optional<cv::Point2d> Crossing(const LineEquation& rail, const LineEquation& column) {
    const double determinant = 1 - rail.slope * column.slope;
    if (determinant == 0) return std::nullopt;
    return cv::Point2d(column.At(rail.intercept) / determinant, rail.At(column.intercept) / determinant);
}

/// Puts a patch on every crossing. Fails when a row and a column are parallel.
bool PlacePatches(VQ::PatchList& list, const ChartImageBase& chart, const cv::Size& size) {
    for (uint32_t row = 0; row < list.rows; ++row) {
        for (uint32_t col = 0; col < list.cols; ++col) {
            const auto centre = Crossing(chart.railLineEqList_[row], chart.measLineEqList_[col]);
            if (!centre) return false;
            Log_printf_("row:%d col:%d pos(%G %G)\n", row, col, centre->x, centre->y);
            PatchInfo& patch = list.patches.emplace_back();
            patch.centre = *centre;
            patch.quad = QuadFromCenter(RoundPointHalfAway(*centre), size);
            patch.row = static_cast<uint16_t>(row);
            patch.col = static_cast<uint16_t>(col);
            patch.area = static_cast<uint16_t>(chart.id);
        }
    }
    return true;
}

}  // namespace

/// In pixels. The patches of an iSis chart fill its pitch, which also replaces the sizes in the metrics.
cv::Size2d ChartProcessorBase::GetAveragePatchSize() {
    const ResultScope scope("ChartProcessorBase::GetAveragePatchSize");
    if (IsIsis()) {
        const cv::Point2d centre = cv::Point2d(chart_.image.size()) * 0.5 + cv::Point2d(chart_.quad.lt);
        MeasurePitch(measLineEqList_, centre.y, patchMetrics_.patchWidth);
        MeasurePitch(railLineEqList_, centre.x, patchMetrics_.patchHeight);
        const cv::Size2d pitch(patchMetrics_.patchWidth.mean, patchMetrics_.patchHeight.mean);
        LogAveragePatchSize(pitch, patchMetrics_);
        Log_printf_("%s(iSis) -> %s\n", scope.Name(), GetAlgoResultName(AlgoResult::SUCCESS));
        return pitch;
    }

    const cv::Size2d size = cv::Size2d(patchMetrics_.patchWidth.mean, patchMetrics_.patchHeight.mean) * kPixelsPerMm;
    LogAveragePatchSize(size, patchMetrics_);
    const AlgoResult verdict = IsValidPatchSize(size) ? AlgoResult::SUCCESS : AlgoResult::DETECT_INVALID_SIZE;
    Log_printf_("%s(non-iSis) -> %s\n", scope.Name(), GetAlgoResultName(verdict));
    return size;
}

/// From 1 to 5, by how little of the edge images lies off their lines.
int8_t ChartProcessorBase::CalcConfidence() const {
    if (IsIsis()) return VQ::PatchList::kFullConfidence;

    struct Level {
        double worseBelow;
        double betterBelow;
    };
    constexpr std::array<Level, 4> kLevels = {{{0.935, 0.605}, {0.85, 0.55}, {0.765, 0.495}, {0.68, 0.44}}};
    const double columns = CalcProjectionCoverage(vertical_.projection, vertical_.lines.size());
    const double rows = CalcProjectionCoverage(horizontal_.projection, horizontal_.lines.size());
    const auto isReached = [&](const Level& level) {
        return std::max(columns, rows) < level.worseBelow && std::min(columns, rows) < level.betterBelow;
    };
    return static_cast<int8_t>(1 + std::ranges::count_if(kLevels, isReached));
}

AlgoResult ChartProcessorBase::CreatePatchList(const cv::Size& patchSize, int8_t confidence) {
    const ResultScope scope("ChartProcessorBase::CreatePatchList", "(W:%d H:%d Conf:%d ChartType:%d)", patchSize.width,
                            patchSize.height, confidence, static_cast<int>(chart_.chartType));
    VQ::PatchList list;
    list.rows = static_cast<uint32_t>(railLineEqList_.size());
    list.cols = static_cast<uint32_t>(measLineEqList_.size());
    list.confidence = confidence;
    Log_printf_("numRow:%d numCol:%d\n", list.rows, list.cols);

    const cv::Size size{AtLeast(patchSize.width, gl_nPatchWidthMin, "widthdot", "gl_nPatchWidthMin"),
                        AtLeast(patchSize.height, gl_nPatchHeightMin, "heightdot", "gl_nPatchHeightMin")};
    if (!PlacePatches(list, chart_, size)) return scope.Return(AlgoResult::FAILURE);
    list.CalcGeometry();

    AlgoResult result = AlgoResult::SUCCESS;
    if (!chart_.edited) result = TrimPatchList(list);
    if (IsIsis()) chart_.quad = list.rect_;
    Log_timestamp_();
    Log_puts_("\n");
    if (result == AlgoResult::SUCCESS) chart_.patchList = std::move(list);
    return scope.Return(result);
}

/// Removes the outer rows and columns that were only guessed and turn out to be paper, and the paper at the far end of
/// the last ones or the near end of the first, and shrinks the chart with them. A chart of one line is warned of the
/// paper beyond its ends, where a patch of the paper's white may stand unseen. The markers of an iSis chart tell its
/// rows, a row of paper-white patches too, and its patches fill it row by row: there only the ends of its last and
/// first rows are walked, the first for a sheet fed turned.
AlgoResult ChartProcessorBase::TrimPatchList(VQ::PatchList& list) {
    if (!IsIsis()) {
        MarkBlankOuterLines(list, railLineEqList_, Axis::Y, wholeImage_);
        MarkBlankOuterLines(list, measLineEqList_, Axis::X, wholeImage_);
    }
    MarkPaperAtEnds(list, Axis::Y, wholeImage_);
    if (!IsIsis()) {
        MarkPaperAtEnds(list, Axis::X, wholeImage_);
        WarnOfPaperBeyondEnds(list, Axis::Y, wholeImage_);
        WarnOfPaperBeyondEnds(list, Axis::X, wholeImage_);
    }
    const auto isMarked = [](const PatchInfo& patch) { return (patch.flags & kPatchDeleting) != 0; };
    if (std::erase_if(list.patches, isMarked) == 0) return AlgoResult::SUCCESS;

    if (!RearrangePatchList(list)) return AlgoResult::ANGLE_OUT_OF_RANGE;
    chart_.quad = list.rect_;
    return AlgoResult::SUCCESS;
}
