#include "sheet/qr/qredges.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

constexpr double kMinSpanRatio = 0.85;

/// The most paper that a candidate has on each side of its symbol, in pixels. Around the smallest symbols that is more
/// than kMinSpanRatio leaves room for.
constexpr int kMaxPaperMargin = 18;

using ScanLine = std::span<const uint8_t>;

/// A stretch of a scan line that strictly rises, strictly falls or is flat. It shares its ends with its neighbours.
struct Run {
    int from;
    int to;
};

template <typename Visitor>
void SplitScanLineIntoRuns(ScanLine levels, Visitor visit) {
    const auto trendAfter = [&](int position) { return levels[position + 1] <=> levels[position]; };
    const int last = static_cast<int>(levels.size()) - 1;
    for (int from = 0; from < last;) {
        const auto trend = trendAfter(from);
        int to = from + 1;
        while (to < last && trendAfter(to) == trend) ++to;
        visit(Run{from, to});
        from = to;
    }
}

/// Where a run that is not flat crosses the mean of its end levels.
double FindSubPixelEdge(ScanLine levels, const Run& run) {
    const double middle = (levels[run.from] + levels[run.to]) / 2.0;
    const bool isRising = levels[run.from] < levels[run.to];
    int k = run.from + 1;
    while (isRising ? levels[k] < middle : levels[k] > middle) ++k;
    return (k - 1) + (middle - levels[k - 1]) / (levels[k] - levels[k - 1]);
}

/// `origin` is the position of the first of `levels`.
std::vector<QREdge> FindEdges(ScanLine levels, int origin, int minContrast) {
    std::vector<QREdge> edges;
    SplitScanLineIntoRuns(levels, [&](const Run& run) {
        const int rise = levels[run.to] - levels[run.from];
        if (std::abs(rise) < minContrast || rise == 0) return;
        edges.push_back({static_cast<float>(origin + FindSubPixelEdge(levels, run)), rise > 0});
    });
    return edges;
}

}  // namespace

bool QRScanLines::CrossesSymbol(const QREdgeList& list) const {
    return list.End() - list.Start() >= std::min<double>(kMinSpanRatio * length, length - 2 * kMaxPaperMargin);
}

QRScanLines DetectEdges(const cv::Mat& image, Axis axis, const cv::Range& range, int minContrast) {
    const cv::Mat lines = axis == Axis::X ? image : image.t();
    QRScanLines scan{.lists = {}, .length = lines.cols};
    for (int line = 0; line < lines.rows; ++line) {
        std::vector<QREdge> edges =
            FindEdges(ScanLine(lines.ptr(line, range.start), range.size()), range.start, minContrast);
        if (edges.size() >= 2) scan.lists.push_back({line, std::move(edges)});
    }
    return scan;
}
