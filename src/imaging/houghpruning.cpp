#include "imaging/houghpruning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

/// A line that has been dealt with is emptied, and no line of an image lies in row 0 of its histogram.
bool IsEmpty(const HoughBin& line) { return line.rho == 0; }

bool DescribeSameLine(const HoughBin& a, const HoughBin& b) {
    constexpr int kAngleDistance = kHoughResTheta / 2;
    return !IsEmpty(a) && !IsEmpty(b) && std::abs(a.rho - b.rho) < gl_nHoughMergeDistance &&
           std::abs(a.theta - b.theta) < kAngleDistance;
}

/// In angle bins: the angle of one millimetre over the length of the lines, but not less than can be measured.
double ParallelTolerance(double lengthMm) {
    constexpr double kAngleMin = 0.2;  // degrees
    return kHoughResTheta * std::max(ToDegrees(std::atan2(1, lengthMm)), kAngleMin);
}

constexpr double kOutlierAngle = 1.0 * kHoughResTheta;

/// Takes the votes from the weaker of every two neighbours that disagree, and returns how many there were.
int MarkOutliers(HoughBins& lines) {
    int marked = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        HoughBin& low = lines[i];
        HoughBin& high = lines[i + 1];
        if (low.votes == 0 || high.votes == 0 || std::abs(high.theta - low.theta) <= kOutlierAngle) continue;
        (high.votes > low.votes ? low : high).votes = 0;
        ++marked;
    }
    return marked;
}

}  // namespace

void MergeClosePeaks(HoughBins& lines) {
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        for (auto other = line + 1; other != lines.end(); ++other) {
            if (!DescribeSameLine(*line, *other)) continue;
            *line = {(line->theta + other->theta) / 2, (line->rho + other->rho) / 2, line->votes + other->votes};
            *other = {};
        }
    }
    std::erase(lines, HoughBin{});
}

void RemoveWeakNeighborLines(HoughBins& lines, double lengthMm) {
    constexpr double kNearDistance = gl_dHoughDistanceX * kHoughResRho;
    constexpr double kVoteRatio = 0.25;
    const double tolerance = ParallelTolerance(lengthMm);
    std::ranges::stable_sort(lines, {}, &HoughBin::votes);
    std::ranges::reverse(lines);

    // Each line is judged once, by the strongest line kept before it that lies near it. One that none lies near is
    // kept. A line kept beside a stronger one judges those that lie near it alone, such as what is left of its votes.
    enum class Verdict { Open, Kept, Dropped };
    std::vector<Verdict> verdicts(lines.size(), Verdict::Open);
    for (size_t strong = 0; strong < lines.size(); ++strong) {
        if (IsEmpty(lines[strong]) || verdicts[strong] == Verdict::Dropped) continue;
        verdicts[strong] = Verdict::Kept;
        for (size_t weak = strong + 1; weak < lines.size(); ++weak) {
            if (IsEmpty(lines[weak]) || verdicts[weak] != Verdict::Open ||
                std::abs(lines[strong].rho - lines[weak].rho) >= kNearDistance) {
                continue;
            }
            const bool isParallel = std::abs(lines[strong].theta - lines[weak].theta) < tolerance;
            const bool isStrong = lines[weak].votes > lines[strong].votes * kVoteRatio;
            verdicts[weak] = isParallel && isStrong ? Verdict::Kept : Verdict::Dropped;
        }
    }

    HoughBins kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (verdicts[i] == Verdict::Kept) kept.push_back(lines[i]);
    }
    std::ranges::stable_sort(kept, {}, &HoughBin::rho);
    lines = std::move(kept);
}

void RemoveCrossingNeighbors(HoughBins& lines, double halfLength) {
    // Two lines whose angles differ by a small angle part by its tangent per pixel along them.
    const auto cross = [halfLength](const HoughBin& low, const HoughBin& high) {
        const double apart = std::abs(high.rho - low.rho) / double{kHoughResRho};
        const double turn = ToRadians(std::abs(high.theta - low.theta) / double{kHoughResTheta});
        return apart < halfLength * std::tan(turn);
    };
    HoughBins kept;
    for (const HoughBin& line : lines) {
        if (kept.empty() || !cross(kept.back(), line)) {
            kept.push_back(line);
        } else if (line.votes > kept.back().votes) {
            kept.back() = line;
        }
    }
    lines = std::move(kept);
}

void RemoveOutlierOnNeighborLine(HoughBins& lines) {
    constexpr const char* kName = "_RemoveOutlierOnNeighborLine";
    constexpr size_t kLinesMin = 3;
    constexpr int kPassesMax = gl_nHoughScale * 100;
    Log_printf_("%s(thresIndexTheta:%G) start\n", kName, kOutlierAngle);
    if (lines.size() < kLinesMin) return;

    const ElapsedScope scope(kName);
    int outliers = 0;
    for (int pass = 0; pass < kPassesMax; ++pass) {
        const int marked = MarkOutliers(lines);
        outliers += marked;
        Log_printf_("count:%u #outliers:%u\n", pass, outliers);
        if (marked == 0) break;
    }
    std::erase_if(lines, [](const HoughBin& line) { return line.votes == 0; });
}
