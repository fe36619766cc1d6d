/*
 * Samples the mean grey around each patch centre, then compares two such lists of samples pair by
 * pair. Nothing but position ties a density to its patch: sampling and reporting both walk the
 * lists area by area and patch by patch, so both density lists must follow the order of the lists
 * given to the comparison. Statistics come first, because the second threshold is measured from
 * the average difference, which the mismatch report and the saved table also need.
 */
#include "imaging/patchdensities.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "diagnostics/log.h"
#include "diagnostics/stopwatch.h"
#include "geometry/rounding.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr int kWindowRadius = 2;

/// Keeps apart the names of tables that are saved within one second.
const Stopwatch gSinceLoad;

struct DensityPair {
    float cis;
    float reference;

    // Signed: positive where the reference has the higher value. The threshold tests take its
    // absolute value.
    double Difference() const { return reference - cis; }
};

// Needs at least one pair, since the average divides by their number; the caller returns early
// when there are none.
DensityDiffStats CalcStatistics(std::span<const DensityPair> pairs, const DensityThresholds& thresholds) {
    DensityDiffStats stats;
    double sum = 0;
    double sumOfSquares = 0;
    for (const DensityPair& pair : pairs) {
        const double difference = pair.Difference();
        sum += difference;
        sumOfSquares += difference * difference;
        stats.largest = std::max(stats.largest, difference);
        stats.smallest = std::min(stats.smallest, difference);
    }
    const auto n = static_cast<uint32_t>(pairs.size());
    stats.total = n;
    stats.average = sum / n;
    // Sample deviation from running sums: differences 1, 2 and 6 give an average of 3 and squares
    // totalling 41, so (41 - 27) / 2 = 7 and sigma is about 2.65. Rounding can push nearly equal
    // differences just below zero, which the clamp keeps from turning into NaN.
    if (n >= 2) stats.sigma = std::sqrt(std::max(0.0, (sumOfSquares - stats.average * stats.average * n) / (n - 1)));

    for (const DensityPair& pair : pairs) {
        // A second pass, as the average must be final. With thresholds 10 and 5 and an average of
        // 8, a difference of 12 counts only as mismatch1 (it is 4 from the average), while -11
        // counts as both (19 away). A difference equal to a threshold passes.
        if (std::abs(pair.Difference()) <= thresholds.thres1) continue;
        ++stats.mismatch1;
        if (std::abs(pair.Difference() - stats.average) > thresholds.thres2) ++stats.mismatch2;
    }
    return stats;
}

/// Calls `visit(area, patch, pair)` for every patch that has a pair.
template <typename Visitor>
void ForEachPatch(std::span<const VQ::PatchList> lists, std::span<const DensityPair> pairs, Visitor visit) {
    auto pair = pairs.begin();
    for (size_t area = 0; area < lists.size(); ++area) {
        for (const PatchInfo& patch : lists[area].patches) {
            // Patches beyond the last pair are skipped.
            if (pair == pairs.end()) return;
            visit(static_cast<uint16_t>(area), patch, *pair++);
        }
    }
}

// Repeats the tests of CalcStatistics, so the two must change together. Patches that fail only the
// first are logged as warnings and not returned.
std::vector<DensityMismatch> ReportMismatches(std::span<const VQ::PatchList> lists, std::span<const DensityPair> pairs,
                                              double average, const DensityThresholds& thresholds) {
    std::vector<DensityMismatch> mismatches;
    ForEachPatch(lists, pairs, [&](uint16_t area, const PatchInfo& patch, const DensityPair& pair) {
        const double diff1 = pair.Difference();
        if (std::abs(diff1) <= thresholds.thres1) return;
        const double diff2 = diff1 - average;
        const bool isError = std::abs(diff2) > thresholds.thres2;
        if (isError) mismatches.push_back({area, patch.row, patch.col});
        Log_printf_(
            "%s: Patch(area:%u row:%u col:%u) density: |diff1(=%G)| > thres1(=%d),  |diff2(=%G)| %s thres2(=%d)\n",
            isError ? "Error" : "Warning", area, patch.row, patch.col, diff1, thresholds.thres1, diff2,
            isError ? ">" : "<=", thresholds.thres2);
    });
    return mismatches;
}

void SaveDensityTable(std::span<const VQ::PatchList> lists, std::span<const DensityPair> pairs, double average,
                      const DensityThresholds& thresholds) {
    if (!Log_isOpen()) return;
    std::string table = "Area#,Row,Col,RefDensity,CisDensity,DiffDensity1,DiffDensity2\n";
    ForEachPatch(lists, pairs, [&](uint16_t area, const PatchInfo& patch, const DensityPair& pair) {
        table += Format("%u,%u,%u,%G,%G,%G", area, patch.row, patch.col, pair.reference, pair.cis, pair.Difference());
        // Rows within the first threshold end after six values, leaving DiffDensity2 out.
        if (std::abs(pair.Difference()) > thresholds.thres1) table += Format(",%G", pair.Difference() - average);
        table += '\n';
    });
    const auto milliseconds = static_cast<unsigned long>(gSinceLoad.Seconds() * 1000);
    DBG_SAVE_TEXT(table, FormatLocalTime("TMDensityDiff_%Y%m%d_%H%M%S_") + std::to_string(milliseconds),
                  {.extension = ".csv"});
}

}  // namespace

std::vector<float> GetPatchDensities(std::span<const VQ::PatchList> lists, const cv::Mat& image) {
    std::vector<float> densities;
    for (const VQ::PatchList& list : lists) {
        for (const PatchInfo& patch : list.patches) {
            const auto [x, y] = RoundPoint(patch.centre);
            const Bounds window{x - kWindowRadius, y - kWindowRadius, x + kWindowRadius, y + kWindowRadius};
            densities.push_back(static_cast<float>(CalcMeanGrayInRect(image, window)));
        }
    }
    return densities;
}

DensityDiffStats ComparePatchDensities(std::span<const float> cisPatchDensities,
                                       std::span<const float> refPatchDensities, const DensityThresholds& thresholds,
                                       std::span<const VQ::PatchList> lists) {
    if (!LOG_ASSERT(cisPatchDensities.size() == refPatchDensities.size())) {
        Log_printf_("Patch count discrepancy: cisPatchDensities.size=%zu refPatchDensities.size=%zu\n",
                    cisPatchDensities.size(), refPatchDensities.size());
        return {};
    }
    if (cisPatchDensities.empty()) return {};

    std::vector<DensityPair> pairs;
    for (size_t i = 0; i < cisPatchDensities.size(); ++i) pairs.push_back({cisPatchDensities[i], refPatchDensities[i]});
    DensityDiffStats stats = CalcStatistics(pairs, thresholds);
    // Without lists the differences are still counted, but no patch can be named.
    if (!lists.empty()) {
        stats.mismatches = ReportMismatches(lists, pairs, stats.average, thresholds);
        SaveDensityTable(lists, pairs, stats.average, thresholds);
    }

    Log_printf_("DiffDensity[ave:%G max:%G min:%G sigma:%G]\n", stats.average, stats.largest, stats.smallest,
                stats.sigma);
    Log_printf_("#Patches[Total:%u Mismatch1:%u Mismatch2:%u]\n", stats.total, stats.mismatch1, stats.mismatch2);
    Log_printf_("%s end\n", "ComparePatchDensities");
    return stats;
}
