// Fits a chart's columns, or its rows, to the edge lines of that direction. It looks for the longest run of boundaries
// that are one patch apart, extends it to a chain over missing boundaries, calls every other line noise, and lays a
// centre line through each patch of the chain and of its continuation to the chart's borders.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "chart/chartimage.h"
#include "chart/linegroups.h"
#include "geometry/parameters.h"

class PatchLineFitter {
public:
    /// `edgeLines` are sorted by intercept and measured from the centre of the chart's image.
    PatchLineFitter(const ChartImageBase& chart, LineEquations edgeLines, LineDirection direction)
        : chart_(chart), lines_(std::move(edgeLines)), direction_(direction) {}
    PatchLineFitter(const PatchLineFitter&) = delete;
    PatchLineFitter& operator=(const PatchLineFitter&) = delete;

    /// Fails when the mean patch size is out of range, or no two boundaries are one patch apart.
    bool FitPatchLine(const PatchMetrics& metrics);

    /// After a successful fit: at least one line, by increasing intercept.
    LineEquations GetCenterLines() const;

private:
    using Groups = std::span<LineGroup>;

    /// In pixels.
    struct Sizes {
        static constexpr double kTolerance = gl_dPixelsPerMmX;  // 1 mm

        double meanPatch = 0;
        double meanGap = 0;
        double widestSpacer = 0;  ///< Between the patches, where the metrics found no gap; else 0.
        double leftOutGap = 0;    ///< The metrics' mean gap where it was taken for none of the chart's; else 0.

        double MeanInterval() const { return meanPatch + meanGap; }
        double MinPatch() const { return meanPatch - kTolerance; }
        double MaxPatch() const { return meanPatch + kTolerance; }
        double MaxGap() const { return std::max(kMaxGapSizeRatio * MaxPatch(), widestSpacer); }
        double MaxInterval() const { return (1 + kMaxGapSizeRatio) * MaxPatch(); }
    };

    /// Groups that follow each other at one patch, with those between them that are too close to count.
    struct Run {
        Groups groups;
        size_t length = 0;  ///< In patches.
        double misfit = 0;  ///< In pixels: how far the links stray from the mean patch interval, summed.

        bool IsBetterThan(const Run& other) const {
            return length > other.length || (length == other.length && length > 0 && misfit < other.misfit);
        }
    };

    enum class Marking { None, SetFlags };

    bool SetPatchMetrics(const PatchMetrics& metrics);
    void MeasureSpacers();
    void MeasureGapsBetweenWholePatches();
    bool FitForPatchSize();
    Run DetectContiguousPatches(Groups groups, Marking marking) const;
    Run FindLongestContiguousPatches();
    int CountPatchesBetween(const LineGroup& low, const LineGroup& high) const;
    bool CheckGroupInterval(LineGroup& low, LineGroup& high) const;
    void CheckGroupIntervalForward(LineGroup* start);
    void CheckGroupIntervalBackward(LineGroup* start);

    // In patchlinefittercentres.cpp.
    int CountPatchesToBorder(const char* borderName, double border, const LineEquation& edge, double distance) const;
    bool IsSpacerBeyond(const LineEquation& edge, int outward) const;
    int CountPatchesBeyond(const char* borderName, double border, const LineEquation& edge, double distance,
                           bool isSpacerBeyond) const;
    void ExtrapolateLow(const LineGroup& first, bool isSpacerBeyond, int imageLength, LineEquations& centres) const;
    void ExtrapolateHigh(const LineGroup& last, bool isSpacerBeyond, int imageLength, LineEquations& centres) const;

    const ChartImageBase& chart_;
    LineEquations lines_;
    LineDirection direction_;
    std::vector<LineGroup> lineGroups_;  ///< They point into lines_.
    Sizes sizes_;
};
