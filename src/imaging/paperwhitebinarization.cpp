#include "imaging/paperwhitebinarization.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/rounding.h"
#include "imaging/histogram1d.h"

namespace {

using Bins = std::span<const float>;

constexpr int kNoBin = -1;

// Grey levels.
constexpr int kFirstBrightBin = 225;  ///< Where PaperWhiteOptions::clearBrightBins begins.
constexpr int kSlopeSpan = 5;         ///< The slope of the histogram is taken between bins this far apart.
constexpr int kBrightSearchFirst = kGreyLevels - kSlopeSpan;
constexpr int kBrightSearchLast = 10;
constexpr int kMaxPeakHalfWidth = 50;
constexpr int kMaxThreshold = 253;

// A peak may end in a shoulder instead of a valley: a stretch that is low and changes by less than this share.
constexpr double kShoulderHeightRatio = 0.4;
constexpr double kFlatSlope = 0.05;
constexpr double kNearlyFlatSlope = 0.2;

/// The first peak met from one end of the histogram, and the valley behind it.
struct Peak {
    float height = 0;
    int index = kNoBin;
    int endIndex = kNoBin;        ///< The first bin of the valley.
    int terminateIndex = kNoBin;  ///< Its last one.

    /// Takes in the next bin. Returns false when that begins another peak.
    bool Visit(int bin, float value, bool isFlat, float vote) {
        const bool isShoulder = isFlat && kShoulderHeightRatio * height > value;
        if (value >= vote && value > height && terminateIndex == kNoBin) {
            height = value;
            index = bin;
        } else if ((value < vote || isShoulder) && index != kNoBin) {
            terminateIndex = bin;
            if (endIndex == kNoBin) endIndex = bin;
        } else if (terminateIndex != kNoBin) {
            return false;
        }
        return true;
    }
};

struct Peaks {
    Peak dark;
    Peak bright;
};

Peak LogPeak(const char* name, float vote, const Peak& peak) {
    Log_printf_("%s(thres_vote:%G) -> peak:%G peakIndex:%d peakEndIndex:%d terminateIndex:%d\n", name, vote,
                peak.height, peak.index, peak.endIndex, peak.terminateIndex);
    return peak;
}

Peak ExtractDarkPeakInfo(Bins bins, float vote) {
    constexpr const char* kName = "ExtractDarkPeakInfo";
    Log_printf_("%s(thres_vote:%G) start\n", kName, vote);
    Peak peak;
    for (int bin = 0; bin + kSlopeSpan < kGreyLevels; ++bin) {
        const double value = bins[bin];
        const bool isFlat = value != 0 && std::abs((value - bins[bin + kSlopeSpan]) / value) < kFlatSlope;
        if (!peak.Visit(bin, bins[bin], isFlat, vote)) break;
    }
    return LogPeak(kName, vote, peak);
}

/// Flat at `bin`, nearly flat on both sides of it, and sloping one way throughout.
bool IsFlatTowardsDark(Bins bins, int bin) {
    const auto fall = [&](int from) { return static_cast<double>(bins[from]) - bins[from - kSlopeSpan]; };
    const auto slope = [&](int from) {
        return std::abs(fall(from) * (bins[from] != 0 ? 1.0 / bins[from] : std::numeric_limits<double>::max()));
    };
    const auto fallsLikeNeighbours = [&](int from) { return (fall(from) >= 0) == (fall(bin + 2) >= 0); };
    return slope(bin) < kFlatSlope && slope(bin - 2) < kNearlyFlatSlope && slope(bin + 2) < kNearlyFlatSlope &&
           std::ranges::all_of(std::array{bin - 4, bin - 2, bin + 4}, fallsLikeNeighbours);
}

Peak ExtractBrightPeakInfo(Bins bins, float vote) {
    constexpr const char* kName = "ExtractBrightPeakInfo";
    constexpr double kLoweredVoteRatio = 0.7;
    Log_printf_("%s(thres_vote:%G) start\n", kName, vote);
    Log_printf_("start:%d end:%d\n", kBrightSearchFirst, kBrightSearchLast - 1);
    const float highest = *std::max_element(&bins[kBrightSearchLast], &bins[kBrightSearchFirst]);
    Log_printf_("maxV:%G\n", highest);
    if (vote > highest) {
        vote = static_cast<float>(kLoweredVoteRatio * highest);
        Log_printf_("thres_vote -> %G\n", vote);
    }

    Peak peak;
    for (int bin = kBrightSearchFirst; bin >= kBrightSearchLast; --bin) {
        if (!peak.Visit(bin, bins[bin], IsFlatTowardsDark(bins, bin), vote)) break;
    }
    return LogPeak(kName, vote, peak);
}

/// On nearly blank paper the "dark" peak is the paper, and a small bright one is the scanner's backing.
bool IsShadingWhite(const Peaks& peaks) {
    constexpr int kMinPaperLevel = 190;
    constexpr double kMaxHeightRatio = 0.1;
    return peaks.dark.index > kMinPaperLevel && peaks.bright.height / peaks.dark.height < kMaxHeightRatio;
}

/// Empties the bins of the backing when that shows as a peak of its own.
Peaks FindPeaks(std::span<float> bins, float vote) {
    const auto search = [&] { return Peaks{ExtractDarkPeakInfo(bins, vote), ExtractBrightPeakInfo(bins, vote)}; };
    Peaks peaks = search();
    const bool bShadingWhiteIsDetected = IsShadingWhite(peaks);
    Log_printf_("bShadingWhiteIsDetected: %d\n", bShadingWhiteIsDetected);
    if (bShadingWhiteIsDetected) {
        ClearHistogramAbove(bins, std::max(peaks.dark.endIndex, 0));
        peaks = search();
    }

    const auto& [dark, bright] = peaks;
    Log_printf_("peakA:%G peakIndexA:%d peakEndA:%d terminateA:%d\n", dark.height, dark.index, dark.endIndex,
                dark.terminateIndex);
    Log_printf_("peakB:%G peakIndexB:%d peakEndB:%d terminateB:%d\n", bright.height, bright.index, bright.endIndex,
                bright.terminateIndex);
    return peaks;
}

// The thresholds. None is negative.

int FootOfBrightPeak(const Peaks& peaks) {
    return std::max({peaks.bright.endIndex, peaks.bright.index - kMaxPeakHalfWidth, 0});
}

int QrLevel(const Peaks& peaks) { return peaks.bright.index - (peaks.dark.index + peaks.bright.index) / 3; }

int SinglePeakThreshold(Bins bins, const Peaks& peaks, ThresholdRule rule) {
    Log_puts_("SinglePeak\n");
    if (rule == ThresholdRule::QrCode) return std::max(peaks.bright.index - peaks.bright.index / 3, 0);

    // With next to nothing above it the peak is the paper. Otherwise it is ink, and the paper is too little to show.
    constexpr double kWholeImageShare = 0.95;
    const double upToPeakEnd = std::accumulate(bins.begin(), bins.begin() + peaks.dark.endIndex + 1, 0.0);
    if (upToPeakEnd / std::accumulate(bins.begin(), bins.end(), 0.0) > kWholeImageShare) return FootOfBrightPeak(peaks);
    return std::min(peaks.dark.endIndex, peaks.dark.index + kMaxPeakHalfWidth);
}

int DualPeakThreshold(const Peaks& peaks, ThresholdRule rule) {
    // The numbers by which readers of the log know the two cases.
    constexpr int kQrLine = 491;
    constexpr int kGeneralLine = 502;
    Log_puts_("DualPeak\n");
    if (rule == ThresholdRule::QrCode) {
        const int threshold = std::max(QrLevel(peaks), 0);
        Log_printf_("Line %d: nQRThres:%d thres_paperwhite:%u\n", kQrLine, QrLevel(peaks), threshold);
        return threshold;
    }
    const int threshold = FootOfBrightPeak(peaks);
    Log_printf_("Line %d: peakEndB:%d thres_paperwhite:%u\n", kGeneralLine, peaks.bright.endIndex, threshold);
    return threshold;
}

unsigned MultiPeakThreshold(const Peaks& peaks, ThresholdRule rule) {
    Log_puts_("MultiPeak\n");
    if (rule == ThresholdRule::QrCode) return std::max(QrLevel(peaks), 0);
    if (rule == ThresholdRule::General) return FootOfBrightPeak(peaks);

    constexpr unsigned kMarkerMargin = 5;
    const int valleyEnd = peaks.dark.terminateIndex;
    const bool isUsable = valleyEnd >= peaks.bright.index / 2 && valleyEnd <= peaks.bright.endIndex;
    // A level within the margin wraps round to far above kMaxThreshold, and is so replaced by Otsu's.
    return static_cast<unsigned>(isUsable ? valleyEnd : FootOfBrightPeak(peaks)) - kMarkerMargin;
}

unsigned ChooseThreshold(Bins bins, const Peaks& peaks, ThresholdRule rule) {
    // The two valleys overlap unless a third peak lies between them.
    const int overlap = peaks.dark.terminateIndex - peaks.bright.terminateIndex;
    if (overlap <= 0) return MultiPeakThreshold(peaks, rule);
    if (std::abs(peaks.dark.index - peaks.bright.index) < overlap) return SinglePeakThreshold(bins, peaks, rule);
    return DualPeakThreshold(peaks, rule);
}

unsigned OtsuThreshold(Bins bins) {
    GreyCounts counts{};
    std::ranges::transform(bins, counts.begin(), [](float bin) { return RoundHalfAwayToInt(bin); });
    return Histogram_OtsuThreshold(counts);
}

}  // namespace

uint16_t PaperWhiteBinarization::CalcPaperWhiteThres(const cv::Mat& grey, ThresholdRule rule) const {
    constexpr const char* kName = "PaperWhiteBinarization::CalcPaperWhiteThres";
    constexpr double kPaperPeakRatio = 0.5;
    Log_printf_("%s(procType:%u) start\n", kName, static_cast<unsigned>(rule));
    Histogram histogram(grey);
    if (options_.smooth) histogram.Smooth();
    if (options_.clearBrightBins) ClearHistogramAbove(histogram.hist, kFirstBrightBin);

    const HistogramLevel paper = FindHistogramUpperLevel(histogram.hist, kPaperPeakRatio).value_or(HistogramLevel{});
    const Peaks peaks = FindPeaks(histogram.hist, static_cast<float>(paper.value * options_.voteRatio));
    unsigned threshold = ChooseThreshold(histogram.hist, peaks, rule);
    if (threshold > kMaxThreshold) {
        Log_printf_("Error: thres_paperwhite(%u) > upper(%d)\n", threshold, kMaxThreshold);
        threshold = OtsuThreshold(histogram.hist);
        Log_printf_("thres_paperwhite corrected to Otsu's threshold: %u\n", threshold);
    }
    Log_printf_("%s -> PaperWhiteLevel:%u\n", kName, threshold);
    return static_cast<uint16_t>(threshold);
}

AlgoResult PaperWhiteBinarization::Exec(cv::Mat& grey, uint8_t binValue, ThresholdRule rule) const {
    const StepScope scope("PaperWhiteBinarization::Exec", "(cis_img[rows:%d cols:%d] binValue:%d procType:%u)",
                          grey.rows, grey.cols, binValue, static_cast<unsigned>(rule));
    cv::threshold(grey, grey, CalcPaperWhiteThres(grey, rule), binValue, cv::THRESH_BINARY_INV);
    return AlgoResult::SUCCESS;
}
