/*
 * Weighs, picks, tests and draws the peaks of a score map. WeightedToTMResult has to run before
 * the peak is picked, because it raises scores in place. FindMaxLocSubPixel takes the maximum if
 * it stands out from its neighbours; otherwise it looks for the highest positive peak that does
 * and clears the scores that rank before it. These two change the map they are given, while
 * IsSinglePeak and SaveMatchTemplateResultImage only read it.
 */
#include "alignment/scoremap.h"

#include <algorithm>
#include <optional>

#include "diagnostics/log.h"
#include "geometry/bounds.h"
#include "geometry/rounding.h"
#include "imaging/debugimage.h"
#include "imaging/utilfuncs.h"

namespace {

bool IsZero(double score) { return std::abs(score) < 1e-8; }

Peak FindMaximum(const ScoreMap& scores) {
    Peak maximum;
    cv::minMaxLoc(scores, nullptr, &maximum.score, nullptr, &maximum.location);
    return maximum;
}

/// A score on the map's border is never a peak.
bool StandsOut(const ScoreMap& scores, const cv::Point& location) {
    // The neighbours are read below, so the border has to be ruled out first. A map with fewer
    // than 3 rows or columns leaves an empty rectangle and has no peak.
    if (!cv::Rect(1, 1, scores.cols - 2, scores.rows - 2).contains(location)) return false;
    const auto [x, y] = location;
    for (int row = y - 1; row <= y + 1; ++row) {
        for (int col = x - 1; col <= x + 1; ++col) {
            const bool isNeighbour = row != y || col != x;
            // An equal neighbour disqualifies too, so a plateau has no peak.
            if (isNeighbour && (scores(row, col) >= scores(y, x) || IsZero(scores(row, col)))) return false;
        }
    }
    return true;
}

/// The first of them, when several are equally high.
std::optional<Peak> FindHighestPositivePeak(const ScoreMap& scores) {
    std::optional<Peak> best;
    for (int y = 0; y < scores.rows; ++y) {
        for (int x = 0; x < scores.cols; ++x) {
            const double score = scores(y, x);
            if (score > (best ? best->score : 0) && StandsOut(scores, {x, y})) best = {score, {x, y}};
        }
    }
    return best;
}

/// Clears the scores that rank before `peak`: the higher ones, and equal ones that come earlier.
void ClearRejected(ScoreMap& scores, const Peak& peak) {
    const float* peakScore = &scores(peak.location);
    for (float& score : scores) {
        // A lower address means an earlier place in the map. With a peak of 0.5, a score of 0.8 is
        // cleared, and so is a 0.5 in an earlier row, while a later 0.5 stays.
        if (score > peak.score || (score == peak.score && &score < peakScore)) score = 0;
    }
}

cv::Mat StretchToGrey(const ScoreMap& scores, double minimum, double maximum) {
    constexpr int kLevelCount = kWhite + 1;
    cv::Mat1b grey(scores.size());
    std::transform(scores.begin(), scores.end(), grey.begin(), [&](float score) {
        return cv::saturate_cast<uint8_t>(Truncate((score - minimum) * kLevelCount / (maximum - minimum)));
    });
    return grey;
}

}  // namespace

Peak FindMaxLocSubPixel(ScoreMap& scores) {
    const Peak maximum = FindMaximum(scores);
    if (StandsOut(scores, maximum.location)) return maximum;

    // A rejected maximum counts as 0 from then on, so only a positive peak can follow it.
    const std::optional<Peak> peak = FindHighestPositivePeak(scores);
    if (!peak) {
        // `maximum` is a copy and keeps its score. Its cell is cleared separately because the next
        // line would pass over a maximum below 0.
        scores(maximum.location) = 0;
        scores.setTo(0, scores > 0);
        return maximum;
    }
    ClearRejected(scores, *peak);
    return IsZero(peak->score) ? maximum : *peak;
}

bool IsSinglePeak(const ScoreMap& scores, double radius, double ratio) {
    const Peak maximum = FindMaximum(scores);
    for (int y = 0; y < scores.rows; ++y) {
        for (int x = 0; x < scores.cols; ++x) {
            const cv::Point offset = cv::Point(x, y) - maximum.location;
            // Squares are compared, which saves the root. At radius 5, an offset of (3, 4) gives
            // 25 and is still near; (4, 4) gives 32 and is far.
            if (scores(y, x) >= maximum.score * ratio && offset.ddot(offset) > radius * radius) return false;
        }
    }
    return true;
}

void WeightedToTMResult(ScoreMap& scores, float peakGain, double radiusBase, const cv::Point& guessedLeftTop) {
    const cv::Rect map({}, scores.size());
    if (!map.contains(guessedLeftTop)) {
        Log_printf_("%s -> NG (guessedLeftTop out of range.\n", "WeightedToTMResult");
        return;
    }
    const double radius = radiusBase / 2;
    const int reach = Truncate(radius);
    const auto [guessX, guessY] = guessedLeftTop;
    const Bounds window =
        Bounds{guessX - reach, guessY - reach, guessX + reach, guessY + reach}.ClippedTo(Bounds::Of(map));
    for (int y = window.top; y <= window.bottom; ++y) {
        for (int x = window.left; x <= window.right; ++x) {
            const auto distance = static_cast<float>(cv::norm(cv::Point(x, y) - guessedLeftTop));
            // With radiusBase 40 and peakGain 1.1, a score of 0.6 five pixels from the guess gets
            // a boost of 0.75 * 0.1 = 0.075 and becomes 0.645. In the corners of the square window
            // the boost is negative, and at radius 0 it is not a number; the test below leaves
            // both alone.
            const double boost = (1 - distance / radius) * (peakGain - 1);
            if (boost > 0) scores(y, x) = static_cast<float>(scores(y, x) * (1 + boost));
        }
    }
}

void SaveMatchTemplateResultImage(const ScoreMap& scores, const char* name) {
    constexpr const char* kName = "SaveMatchTemplateResultImage";
    Log_printf_("%s(\"%s\") {\n", kName, name);
    double minimum = 0;
    double maximum = 0;
    cv::minMaxLoc(scores, &minimum, &maximum);
    Log_printf_("size(%d %d) minValue:%G maxValue:%G\n", scores.cols, scores.rows, minimum, maximum);
    // StretchToGrey divides by the difference, so a flat map is not drawn.
    if (minimum < maximum) {
        std::vector<cv::Point> positions;
        cv::findNonZero(scores == maximum, positions);
        Log_puts_("MaxPositions:");
        for (const cv::Point& position : positions) Log_printf_(" (X:%d Y:%d)", position.x, position.y);
        Log_puts_("\n");
        DBG_SAVE_IMAGE_(StretchToGrey(scores, minimum, maximum), name);
    }
    Log_printf_("} %s\n", kName);
}
