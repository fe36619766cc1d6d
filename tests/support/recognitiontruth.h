// Holds recognised patch lists against the sheet that was drawn.
#pragma once

#include <gtest/gtest.h>

#include <iosfwd>

#include "geometry/patchlist.h"
#include "simulator/sheet/scanner.h"

/// The confidence flags that tell a caller a recognition's result is not to be trusted.
constexpr ConfidenceFlags kConfidenceErrorFlags =
    ZR5_CONFIDENCE_E_PATCH_WIDTH_DEVIATION | ZR5_CONFIDENCE_E_PATCH_HEIGHT_DEVIATION |
    ZR5_CONFIDENCE_E_PATCH_WIDTH_MISMATCH | ZR5_CONFIDENCE_E_PATCH_HEIGHT_MISMATCH |
    ZR5_CONFIDENCE_E_AREA_SIZE_MISMATCH | ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH | ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH |
    ZR5_CONFIDENCE_E_OUTSIDE_AREA_MISMATCH | ZR5_CONFIDENCE_E_AREA_OVERLAP;

/// The farthest that a patch's centre may lie from the truth: 0.25 mm.
constexpr double kCentreTolerance = 3;  // pixels

/// Areas that go on along each other's rows on one pitch count as one grid: the image cannot tell them apart.
struct TruthComparison {
    int found = 0;          ///< Drawn patches in which a recognised centre lies.
    int missed = 0;         ///< Drawn patches in which none does.
    int invented = 0;       ///< Recognised centres outside all drawn patches, or second ones in a patch.
    int misnumbered = 0;    ///< Found with a wrong row or column, or in another list than the rest of their grid.
    double worstError = 0;  ///< Of the centres of the found patches, in pixels.
    double meanError = 0;

    /// Every patch is there with its row and column, and nothing else.
    bool HasRightLayout() const { return missed == 0 && invented == 0 && misnumbered == 0; }
    bool IsRight() const { return HasRightLayout() && worstError <= kCentreTolerance; }
};

std::ostream& operator<<(std::ostream& stream, const TruthComparison& comparison);

/// `lists` are in CIS pixels of a scan by `scanner`, whose sheet was fed upright or turned 180°.
TruthComparison CompareWithTruth(std::span<const VQ::PatchList> lists, const sim::Scanner& scanner);

/// `EXPECT_TRUE(MatchesTruth(lists, scanner))`.
testing::AssertionResult MatchesTruth(std::span<const VQ::PatchList> lists, const sim::Scanner& scanner);
