#include "imaging/houghpeaks.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <span>
#include <utility>
#include <vector>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

/// Moments of the votes in a peak's region.
struct VoteSums {
    uint64_t votes = 0;
    uint64_t rhoVotes = 0;
    uint64_t thetaVotes = 0;
};

/// The histogram from which one peak after the other is taken away. It keeps the maximum of every row, so that finding
/// the next peak does not take a look at every bin.
class RemainingVotes {
public:
    explicit RemainingVotes(const cv::Mat1w& hist) : hist_(hist), rowMaxima_(hist.rows) { Refresh({0, hist.rows}); }

    /// The first of the largest bins, row by row.
    HoughBin GetMaxBin() const {
        if (rowMaxima_.empty()) return {};
        const auto largest = std::ranges::max_element(rowMaxima_);
        const int rho = static_cast<int>(largest - rowMaxima_.begin());
        const uint16_t* row = hist_[rho];
        return {static_cast<int>(std::find(row, row + hist_.cols, *largest) - row), rho, *largest};
    }

    /// Removes the votes that belong to `peak`: in every column near its angle, the run of bins around its distance.
    /// Returns the sums of those in the columns where the line is in focus. Far from its angle a line's votes spread
    /// over many distances, where they mingle with those of its neighbours.
    VoteSums TakePeakRegion(const HoughBin& peak) {
        const int start = peak.rho / kHoughResRho * kHoughResRho;
        const double threshold = peak.votes * kRegionVoteRatio;
        const int firstTheta = std::max(peak.theta - kRegionAngleReach, 0);
        const int lastTheta = std::min(peak.theta + kRegionAngleReach, hist_.cols - 1);
        std::vector<cv::Range> runs;  // from the column firstTheta on
        for (int theta = firstTheta; theta <= lastTheta; ++theta) {
            runs.emplace_back(ExpandRhoRange(theta, start, -1, threshold),
                              ExpandRhoRange(theta, start, +1, threshold) + 1);
        }
        const cv::Range focus = FindFocus(peak, runs, firstTheta);

        VoteSums sums;
        for (int theta = firstTheta; theta <= lastTheta; ++theta) {
            const cv::Range& run = runs[theta - firstTheta];
            const bool isInFocus = theta >= focus.start && theta < focus.end;
            for (int rho = run.start; rho < run.end; ++rho) {
                const uint64_t votes = std::exchange(hist_(rho, theta), 0);
                if (!isInFocus) continue;
                sums.votes += votes;
                sums.rhoVotes += votes * rho;
                sums.thetaVotes += votes * theta;
            }
        }
        Refresh({std::max(start - kRegionRhoReach, 0), std::min(start + kRegionRhoReach + 1, hist_.rows)});
        return sums;
    }

    /// Clears every angle from the distance of `peak`, whose region has been taken, most of the way to the next line on
    /// either side. Without a next line nothing is cleared above it, and everything but row 0 below it.
    ///
    /// The next lines are looked for at `lineTheta`, the angle of the line found at the peak. The peak is the first of
    /// the largest bins and may lie at one end of them, at an angle where the regions taken from the neighbours already
    /// found have also taken the votes of lines still to be found beside them: a band measured there would pass over
    /// those lines and clear them. Every row is read on the way: near the base angle edge pixels vote into every second
    /// row only, and at the line's angle those need not be the rows of the peak's parity.
    void ClearNeighborBand(const HoughBin& peak, int lineTheta) {
        const HoughBin line = {.theta = lineTheta, .rho = peak.rho, .votes = peak.votes};
        const int up = FindBandEnd(line, +1);
        const int down = FindBandEnd(line, -1);
        if (peak.rho < up) ClearRows({peak.rho, up});
        if (peak.rho > down) ClearRows({down + 1, peak.rho + 1});
    }

private:
    static constexpr double kRegionVoteRatio = 0.05;
    static constexpr int kRegionAngleReach = 2 * kHoughResTheta;
    static constexpr int kRegionRhoReach = 18 * kHoughResRho;
    static constexpr int kRegionRhoGapMax = 3 * kHoughResRho;

    /// The farthest row from `start` in the direction `step` that reaches `threshold` without a long gap before it.
    int ExpandRhoRange(int theta, int start, int step, double threshold) const {
        int end = start;
        for (int rho = start + step; rho >= 0 && rho < hist_.rows && std::abs(rho - start) <= kRegionRhoReach;
             rho += step) {
            if (hist_(rho, theta) >= threshold) end = rho;
            if (std::abs(rho - end) > kRegionRhoGapMax) break;
        }
        return end;
    }

    /// The columns on either side of the peak's own in whose runs some bin still holds half its votes: the full width
    /// at half maximum of the peak along the angles. A fixed number of columns would lie lopsided around the true
    /// angle, since the peak is the first of the largest bins and lies at one end of them.
    cv::Range FindFocus(const HoughBin& peak, const std::vector<cv::Range>& runs, int firstTheta) const {
        constexpr double kFocusVoteRatio = 0.5;
        const double threshold = kFocusVoteRatio * peak.votes;
        const int endTheta = firstTheta + static_cast<int>(runs.size());
        const auto isInFocus = [&](int theta) {
            double largest = 0;
            cv::minMaxLoc(hist_.col(theta).rowRange(runs[theta - firstTheta]), nullptr, &largest);
            return largest >= threshold;
        };
        cv::Range focus(peak.theta, peak.theta + 1);
        while (focus.start > firstTheta && isInFocus(focus.start - 1)) --focus.start;
        while (focus.end < endTheta && isInFocus(focus.end)) ++focus.end;
        return focus;
    }

    /// The row most of the way from `peak` to the next line of its angle in the direction `step`; 0 without one.
    int FindBandEnd(const HoughBin& peak, int step) const {
        constexpr double kNextLineVoteRatio = 0.1;
        constexpr double kShareOfTheWay = 0.8;
        const auto isSearched = [&](int rho) { return step > 0 ? rho < hist_.rows : rho > kHoughResRho; };
        for (int rho = peak.rho + step; isSearched(rho); rho += step) {
            if (hist_(rho, peak.theta) > kNextLineVoteRatio * peak.votes) {
                return Truncate(peak.rho + kShareOfTheWay * (rho - peak.rho));
            }
        }
        return 0;
    }

    void ClearRows(const cv::Range& rows) {
        hist_.rowRange(rows) = 0;
        std::fill(rowMaxima_.begin() + rows.start, rowMaxima_.begin() + rows.end, 0);
    }

    void Refresh(const cv::Range& rows) {
        for (int rho = rows.start; rho < rows.end; ++rho) {
            rowMaxima_[rho] = std::ranges::max(std::span(hist_[rho], hist_.cols));
        }
    }

    cv::Mat1w hist_;
    std::vector<uint16_t> rowMaxima_;
};

void LogVoteSums(const VoteSums& sums) {
    if (!Log_isOpen()) return;
    const auto logSum = [](const char* label, uint64_t sum) {
        Log_printf_("  %-14s: 0x%016" PRIX64 "(%" PRIu64 ")\n", label, sum, sum);
    };
    logSum("sum_vote", sums.votes);
    logSum("sum_rho_vote", sums.rhoVotes);
    logSum("sum_theta_vote", sums.thetaVotes);
    static std::atomic<uint64_t> largestRhoVotes = 0;
    if (sums.rhoVotes > largestRhoVotes) logSum("sum_rho_vote_max", largestRhoVotes = sums.rhoVotes);
    if (std::max({sums.votes, sums.rhoVotes, sums.thetaVotes}) > UINT32_MAX) {
        Log_printf_("%s: Note: Overflow if uint32_t were used:\n", "_GetCenterBin");
    }
}

/// The centre of gravity of a region that holds votes.
HoughBin GetCenterBin(const VoteSums& sums, int peakVotes) {
    LogVoteSums(sums);
    // A product with the reciprocal can truncate to one bin less than the quotient; line positions are those of this.
    const double reciprocal = 1.0 / static_cast<double>(sums.votes);
    return {.theta = Truncate(static_cast<double>(sums.thetaVotes) * reciprocal),
            .rho = Truncate(static_cast<double>(sums.rhoVotes) * reciprocal),
            .votes = peakVotes};
}

/// However faint, the first few peaks are all that a small chart may have.
void DropFaintPeaks(HoughBins& lines) {
    constexpr ptrdiff_t kAlwaysKept = 3;
    constexpr int kVotesMin = 10;
    const auto isFaint = [](const HoughBin& line) { return line.votes < kVotesMin; };
    lines.erase(std::remove_if(lines.begin() + std::min(kAlwaysKept, std::ssize(lines)), lines.end(), isFaint),
                lines.end());
}

}  // namespace

HoughBins PickOutPeakBins(cv::Mat1w hist) {
    constexpr int kVoteFloor = 5;
    constexpr double kPeakVoteRatio = 0.1;
    constexpr size_t kPeaksMax = size_t{gl_nHoughScale} * 10;
    const ResultScope scope("HoughLineDetection::PickOutPeakBins");

    RemainingVotes remaining(hist);
    const int minVotes = std::max(kVoteFloor, Truncate(remaining.GetMaxBin().votes * kPeakVoteRatio));
    HoughBins lines;
    while (lines.size() < kPeaksMax) {
        const HoughBin peak = remaining.GetMaxBin();
        if (peak.votes < minVotes) break;
        lines.push_back(GetCenterBin(remaining.TakePeakRegion(peak), peak.votes));
        remaining.ClearNeighborBand(peak, lines.back().theta);
    }
    const size_t iterations = lines.size();
    DropFaintPeaks(lines);

    Log_printf_("%s end (iteration:%zu elapsed: %G(s))\n", scope.Name(), iterations, scope.Seconds());
    Log_flush_();
    return lines;
}
