/*
 * Turns the geometry of recognised patch lists into warning and error flags. One route looks at
 * the regularity of each list's intervals alone; the other also sets counts, area sizes and
 * intervals against a chart definition. Both go through CheckRegularity, which writes its findings
 * into the list itself, while findings from the comparison exist only in the returned flags.
 * Deviations are collected as ranges of signed errors, judged per area, then widened into overall
 * extremes that serve the log. Defined lengths are in 0.01 mm and detected ones in pixels, so they
 * are converted before any comparison.
 */
#include "sheet/confidence.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "diagnostics/log.h"
#include "geometry/confidencelevels.h"
#include "geometry/parameters.h"

namespace {

constexpr DeviationRange kNothingYet = DeviationRange::Empty();

/// The two flags of one check.
struct Finding {
    ConfidenceFlags warning;
    ConfidenceFlags error;

    // Judges by the end of the range that lies farther from zero, whatever its sign, and a value
    // equal to a level already counts. A range of -7 to 3 has magnitude 7: with levels 5 and 10 it
    // yields the warning, with levels 3 and 7 the error alone.
    ConfidenceFlags For(const DeviationRange& deviations, const ConfidenceLevel& level) const {
        const float magnitude = std::max(-deviations.smallest, deviations.largest);
        if (magnitude >= level.error) return error;
        return magnitude >= level.warning ? warning : 0;
    }
};

constexpr Finding kWidthDeviation{ZR5_CONFIDENCE_W_PATCH_WIDTH_DEVIATION, ZR5_CONFIDENCE_E_PATCH_WIDTH_DEVIATION};
constexpr Finding kHeightDeviation{ZR5_CONFIDENCE_W_PATCH_HEIGHT_DEVIATION, ZR5_CONFIDENCE_E_PATCH_HEIGHT_DEVIATION};
constexpr Finding kWidthMismatch{ZR5_CONFIDENCE_W_PATCH_WIDTH_MISMATCH, ZR5_CONFIDENCE_E_PATCH_WIDTH_MISMATCH};
constexpr Finding kHeightMismatch{ZR5_CONFIDENCE_W_PATCH_HEIGHT_MISMATCH, ZR5_CONFIDENCE_E_PATCH_HEIGHT_MISMATCH};
constexpr Finding kAreaSizeMismatch{ZR5_CONFIDENCE_W_AREA_SIZE_MISMATCH, ZR5_CONFIDENCE_E_AREA_SIZE_MISMATCH};

void CheckRegularity(VQ::PatchList& list, const EvaluateConfidenceParameters& levels, ConfidenceExtremes& extremes) {
    const auto check = [&](const VQ::Interval& interval, const Finding& finding, const ConfidenceLevel& level,
                           DeviationRange& range) {
        VQ::CheckIntervalDeviation(list.confidenceFlags, range, level, interval, finding.warning, finding.error);
    };
    // Clears just these four flags, so that findings of an earlier evaluation do not linger while
    // flags set for other reasons stay.
    list.confidenceFlags &=
        ~(kWidthDeviation.warning | kWidthDeviation.error | kHeightDeviation.warning | kHeightDeviation.error);
    check(list.intervalX, kWidthDeviation, levels.patchWidthDeviationLevel, extremes.patchWidthDeviationLevel);
    check(list.intervalY, kHeightDeviation, levels.patchHeightDeviationLevel, extremes.patchHeightDeviationLevel);
}

/// The columns or the rows of an area.
struct DefinedAxis {
    uint32_t count;
    uint32_t patchSize;  ///< 0.01 mm.
    uint32_t interval;   ///< 0.01 mm.
};

// Unlike the defined axis, this one holds the size of the whole area and not of one patch, so the
// defined area size has to be computed first.
struct DetectedAxis {
    uint32_t count;
    float areaSize;  ///< Pixels.
    float interval;  ///< Pixels.
};

// 700 stands for 7 mm and becomes 7 * `kPixelsPerMm` pixels.
double ToPixels(double hundredthsOfMm) { return hundredthsOfMm * kPixelsPerMm / 100; }

// Signed: 98 against 100 gives -2, 103 gives +3. `defined` must not be zero; CompareAreaSize
// returns before that case, and EvaluateAgainstDefinition compares no area with a zero interval.
float ErrorInPercent(double detected, double defined) { return static_cast<float>((detected / defined - 1) * 100); }

// There is no warning here: a difference of one patch is already an error.
ConfidenceFlags ComparePatchCount(const DefinedAxis& defined, const DetectedAxis& detected) {
    Log_printf_("  PatchCount[Def:%u Detected:%u]\n", defined.count, detected.count);
    return defined.count == detected.count ? 0 : ConfidenceFlags{ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH};
}

/// Only collects the error, which is judged for both axes together.
ConfidenceFlags CompareAreaSize(const DefinedAxis& defined, const DetectedAxis& detected, DeviationRange& errors) {
    // From the first edge to the last: 10 patches of 700 at an interval of 800 span 700 + 9 * 800
    // = 7900, which is 79 mm. Subtracting 1.0 makes the term floating point, so a count of zero
    // gives -1 instead of wrapping round to a huge unsigned number.
    const double size = ToPixels(defined.patchSize + (defined.count - 1.0) * defined.interval);
    Log_printf_("  AreaSize[Def:%Gpx(%Gmm) Detected:%Gpx]\n", size, size * kMmPerPixel, detected.areaSize);
    // There is no percentage of a size that is zero or negative. The error is reported directly,
    // and `errors` is left as it was.
    if (size <= 0) return kAreaSizeMismatch.error;

    const float error = ErrorInPercent(detected.areaSize, size);
    Log_printf_("  AreaSizeError:%+G%%\n", error);
    errors.Include(error);
    return 0;
}

// The one error becomes both ends of the range, so that it can be judged by Finding::For and
// merged by Widen like the others.
DeviationRange CompareInterval(const DefinedAxis& defined, const DetectedAxis& detected) {
    const double interval = ToPixels(defined.interval);
    const float error = ErrorInPercent(detected.interval, interval);
    Log_printf_("  PatchInterval[Def:%Gpx(%Gmm) Detected:%Gpx]\n", interval, interval * kMmPerPixel, detected.interval);
    Log_printf_("  PatchIntervalError: %+G%%\n", error);
    return {error, error};
}

void Widen(ConfidenceExtremes& overall, const ConfidenceExtremes& area) {
    using Checks = ConfidenceExtremes;
    // Pointers to members let one loop treat the five ranges alike; a new check must be added to
    // this list or it will not reach the overall extremes.
    for (const auto check :
         {&Checks::patchWidthDeviationLevel, &Checks::patchHeightDeviationLevel, &Checks::patchWidthMismatchLevel,
          &Checks::patchHeightMismatchLevel, &Checks::areaSizeMismatchLevel}) {
        DeviationRange& range = overall.*check;
        range = {std::min(range.smallest, (area.*check).smallest), std::max(range.largest, (area.*check).largest)};
    }
}

void LogErrors(const ConfidenceExtremes& extremes) {
    const auto log = [](const char* name, const DeviationRange& range) {
        Log_printf_("  %s: %+G%% %+G%%\n", name, range.smallest, range.largest);
    };
    log("AreaSizeMismatchLevel", extremes.areaSizeMismatchLevel);
    log("PatchWidthMismatchLevel", extremes.patchWidthMismatchLevel);
    log("PatchHeightMismatchLevel", extremes.patchHeightMismatchLevel);
}

/// An area of the definition and the list that is taken for it.
struct AreaPair {
    // The references point into the caller's definition and lists, so a pair is valid only while
    // neither is moved or resized. `list` is not const because CheckRegularity writes its flags.
    unsigned definedIndex;
    unsigned detectedIndex;
    const ZR5_AreaLayout& layout;
    const ZR5_AreaCoordinate& coordinate;
    VQ::PatchList& list;
};

ConfidenceFlags CompareArea(const AreaPair& pair, const EvaluateConfidenceParameters& levels,
                            ConfidenceExtremes& overall) {
    // Each area starts with fresh ranges. Were the overall ones used, a bad area would also raise
    // flags for the good ones after it.
    ConfidenceExtremes extremes{kNothingYet, kNothingYet, kNothingYet, kNothingYet, kNothingYet, {}};
    const VQ::PatchList& list = pair.list;
    CheckRegularity(pair.list, levels, extremes);
    // A copy taken after CheckRegularity has renewed the flags. What the comparison adds below
    // goes into the copy, so the list keeps only its own findings.
    ConfidenceFlags flags = list.confidenceFlags;

    // Adds the count and size findings to `flags` and `extremes` as it goes, but returns the
    // interval error, since that is judged by a different level for each axis.
    const auto compareAxis = [&](unsigned dimension, const DefinedAxis& defined, const DetectedAxis& detected) {
        Log_printf_("AreaDef:%u AreaMeas:%u Dim:%u:\n", pair.definedIndex, pair.detectedIndex, dimension);
        flags |= ComparePatchCount(defined, detected);
        flags |= CompareAreaSize(defined, detected, extremes.areaSizeMismatchLevel);
        return CompareInterval(defined, detected);
    };
    const auto logFlags = [&] {
        Log_printf_("AreaDef:%u AreaMeas:%u areaConfFlags:0x%X\n", pair.definedIndex, pair.detectedIndex, flags);
    };
    extremes.patchWidthMismatchLevel =
        compareAxis(0, {pair.layout.columns, pair.coordinate.patchWidth, pair.coordinate.intervalX},
                    {list.cols, list.areaSize.width, list.intervalX.average});
    extremes.patchHeightMismatchLevel =
        compareAxis(1, {pair.layout.rows, pair.coordinate.patchHeight, pair.coordinate.intervalY},
                    {list.rows, list.areaSize.height, list.intervalY.average});
    flags |= kWidthMismatch.For(extremes.patchWidthMismatchLevel, levels.patchWidthMismatchLevel);
    flags |= kHeightMismatch.For(extremes.patchHeightMismatchLevel, levels.patchHeightMismatchLevel);
    logFlags();
    LogErrors(extremes);
    Widen(overall, extremes);

    // Both axes have added their size errors by now, so the worse one decides: +1% in width and
    // -4% in height are judged as 4%.
    flags |= kAreaSizeMismatch.For(extremes.areaSizeMismatchLevel, levels.areaSizeMismatchLevel);
    // An unusable size on one axis sets the area size error directly, while the other axis may
    // have earned a warning. The warning is dropped so that one check does not report both.
    for (const Finding& finding : {kAreaSizeMismatch, kWidthMismatch, kHeightMismatch}) {
        if ((flags & finding.error) != 0) flags &= ~finding.warning;
    }
    logFlags();
    Log_confidenceFlags_(flags);
    return flags;
}

template <typename ShapeOf>
std::vector<unsigned> IndicesByShape(size_t count, ShapeOf shapeOf) {
    // Sorts indices instead of the areas, which stay where they are. The sort is stable, so areas
    // of equal shape keep their order: shapes 3x4, 2x5, 3x4 give the indices 1, 0, 2.
    std::vector<unsigned> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    std::ranges::stable_sort(indices, {}, shapeOf);
    return indices;
}

/// Both are put in the order of their rows and columns, so that equal shapes meet.
std::vector<AreaPair> PairAreas(PatchLists& lists, const ZR5_ChartCoordinate& definition) {
    const auto& layouts = definition.areaLayout;
    // `lists.size()` serves for the definition as well, because the caller has already made sure
    // that both have the same number of areas.
    const auto defined =
        IndicesByShape(lists.size(), [&](unsigned i) { return std::pair(layouts[i].rows, layouts[i].columns); });
    const auto detected =
        IndicesByShape(lists.size(), [&](unsigned i) { return std::pair(lists[i].rows, lists[i].cols); });

    std::vector<AreaPair> pairs;
    // Areas are paired by rank alone, so the shapes of a pair can still differ; ComparePatchCount
    // then reports it.
    for (size_t k = 0; k < lists.size(); ++k) {
        const unsigned area = defined[k];
        pairs.push_back({area, detected[k], layouts[area], definition.areaCoordinate[area], lists[detected[k]]});
    }
    return pairs;
}

ConfidenceFlags Conclude(ConfidenceFlags flags, const ConfidenceExtremes& extremes) {
    PrintConfidenceParameters(extremes);
    Log_confidenceFlags_(flags);
    return flags;
}

}  // namespace

ConfidenceFlags EvaluateRegularity(PatchLists& lists, const EvaluateConfidenceParameters& levels) {
    ConfidenceFlags flags = 0;
    ConfidenceExtremes extremes{kNothingYet, kNothingYet, {}, {}, {}, {}};
    for (unsigned i = 0; i < lists.size(); ++i) {
        Log_printf_("Calculating Area#%u confidence...\n", i);
        CheckRegularity(lists[i], levels, extremes);
        // The list's whole flags are taken, including those that CheckRegularity did not clear.
        flags |= lists[i].confidenceFlags;
    }
    PrintConfidenceParameters(levels);
    return Conclude(flags, extremes);
}

ConfidenceFlags EvaluateAgainstDefinition(PatchLists& lists, const ZR5_ChartCoordinate& definition,
                                          const EvaluateConfidenceParameters& levels) {
    Log_printf_("  AreaCount[Def:%u Detected:%zu]\n", definition.allAreaCount, lists.size());
    // Pairing needs equal counts, and the limit keeps the indices within the definition's area
    // arrays. No area is examined in this case, and the lists' flags stay untouched.
    if (definition.allAreaCount != lists.size() || definition.allAreaCount > AREA_MAX) {
        return Conclude(ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH, {});
    }

    ConfidenceFlags flags = 0;
    ConfidenceExtremes extremes{kNothingYet, kNothingYet, kNothingYet, kNothingYet, kNothingYet, {}};
    for (const AreaPair& pair : PairAreas(lists, definition)) {
        // A definition may give rows and columns alone; then there is no geometry to compare.
        if (pair.coordinate.intervalX == 0 || pair.coordinate.intervalY == 0) break;
        flags |= CompareArea(pair, levels, extremes);
    }
    return Conclude(flags, extremes);
}
