// Finds out how a sheet was fed, and which recognised area is which area of its definition, by comparing the grey
// levels of the patches with the expected ones at the four right-angle rotations.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "diagnostics/algoresult.h"
#include "geometry/patchlist.h"
#include "zr5sdk/types.h"

/// The grey levels of one area's patches, row by row.
using DensityGrid = std::vector<float>;

/// The side of an area on which an iSis bar and the gap beside it were taken for two rows or columns of patches.
enum class BarSide : uint16_t { None = 0, Left = 90, Bottom = 180, Right = 270, Top = 360 };

struct Orientation {
    int rotation = 0;  ///< Of the sheet against its definition: 0, 90, 180 or 270 degrees, counter-clockwise.
    BarSide bar = BarSide::None;

    bool operator==(const Orientation&) const = default;
};

struct DensityMatch {
    AlgoResult result = AlgoResult::FAILURE;
    Orientation orientation = {};
    PatchLists matched = {};  ///< In the order of the definition, without the bar.
};

/// The grid of an area that is turned counter-clockwise by `angle` degrees. Empty when it does not fit `layout`.
DensityGrid RotateDensityGrid(const DensityGrid& grid, const ZR5_AreaLayout& layout, int angle);

class DensityMatcher {
public:
    /// What the recognition knows about the sheet; it decides when the densities cannot.
    struct Charts {
        size_t count = 0;
        BarSide soleIsisBar = BarSide::None;  ///< When the only chart is an iSis chart.
    };

    DensityMatcher(cv::Mat cisImage, const Charts& charts) : cisImage_(std::move(cisImage)), charts_(charts) {}

    /// Finds a list for each of `references`, which belong to the areas of `definition`. SUCCESS; THERE_IS_NO_DATA
    /// without lists or when a list and a grid differ in length; AREA_NOT_FOUND for too few lists; INVALID_PARAMETER
    /// for more references than areas; TM_DENSITY_MISMATCH when an area has no match. Reports on the standard output.
    DensityMatch Match(const ZR5_ChartCoordinate& definition, std::span<const DensityGrid> references,
                       PatchLists cisLists);

private:
    /// One list compared in one orientation.
    struct Trial {
        Orientation orientation;
        AlgoResult result;
        int sigma;  ///< Of the differences, in grey levels.
    };
    using Trials = std::vector<Trial>;

    AlgoResult MatchAreas(const ZR5_ChartCoordinate& definition, std::span<const DensityGrid> references,
                          PatchLists& cisLists);
    AlgoResult MatchArea(const ZR5_AreaLayout& layout, const DensityGrid& reference, PatchLists& cisLists);
    Trials TryOrientations(const ZR5_AreaLayout& layout, const DensityGrid& reference, const VQ::PatchList& list) const;
    Trial EvaluateConfidenceDensity(const Orientation& orientation, const DensityGrid& reference,
                                    const VQ::PatchList& cisList) const;

    // Both return the trial by which the list matches, if it does.
    std::optional<Trial> JudgeAtKnownRotation(const Trials& trials) const;
    std::optional<Trial> JudgeAndDecideRotation(const Trials& trials);

    static std::optional<Trial> BestAt(const Trials& trials, int rotation);
    void Decide(const Orientation& orientation);
    std::optional<Trial> InDecidedOrientation(const Trials& trials) const;

    cv::Mat cisImage_;
    Charts charts_;
    cv::Mat smoothed_;
    Orientation orientation_;
    bool isRotationDecided_ = false;
    PatchLists matched_;
};
