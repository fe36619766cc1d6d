// Walks along one row or column of a grey image and finds its sharp falls in brightness, such as the one from the
// scanner's white backing to the paper, or its sharp rises where a rule asks for them.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>

#include "geometry/axis.h"

enum class ScanDirection { Forward, Backward };

/// Which way the brightness steps.
enum class StepSense { Fall, Rise };

/// What counts as a falling step, or as a rising one: that of a paper brighter than the backing.
struct StepRule {
    static constexpr int kMinStepDrop = 15;  ///< Grey levels.

    int slit = 1;                       ///< Lines across the one scanned, each pixel seen as their mean.
    double minDrop = kMinStepDrop;      ///< Grey levels, of the mean of the slit's lines.
    StepSense sense = StepSense::Fall;  ///< A rise is found as a fall is, with brighter and darker swapped.
    /// Along a row, where each pixel is seen by another element of the sensor, and the differences in their gains are
    /// steps too; where none is given, `minDrop`. Down a column every pixel is seen by the same elements.
    std::optional<double> minDropAlongRow = std::nullopt;
};

class FallingEdgeScanner {
public:
    /// Lines across the one scanned where the noise is loud.
    static constexpr int kWidestSlit = 5;
    /// Lines across the one scanned for the faintest steps, and at most: as many as lie between two of the lines that
    /// the paper's edge search samples, so that each pixel along a faint edge is seen, and seen once.
    static constexpr int kFaintSlit = 25;
    /// Lines across the one scanned where not even the faint slit shows an edge: as many as the edge search bridges
    /// between two points of one stretch of an edge. Across them an edge at the steepest tilt allowed moves by less
    /// than a step may be long, so that its fall stays one step.
    static constexpr int kWideSlit = 3 * kFaintSlit;

    /// Scans row or column number `line` along `axis`, from the image's border inward over at most `maxLength` pixels.
    /// Each pixel is seen as the mean of the rule's slit of lines centred on it across the line, of which the image's
    /// border repeats the last, or which the border moves inward when the slit is the wide one: an edge that crosses
    /// the line stays as sharp, while the sensor's noise falls by a factor of √slit.
    FallingEdgeScanner(const cv::Mat& grey, Axis axis, int line, ScanDirection direction, int maxLength,
                       const StepRule& rule = {});

    /// The coordinate along the axis of the darkest pixel of the next falling step.
    std::optional<int> FindNext();

    /// The next falling step whose darker side stays darker: beyond it the line is darker than before it by half the
    /// least drop of a step. Noise makes steps of its own, as do a speck or a thin line, but the line is as bright
    /// beyond them as before.
    std::optional<int> FindNextLasting();

    /// One line while the least drop of a step stands six times the pixel noise `noise` (a standard deviation in grey
    /// levels) above it, else the widest slit: noise beyond that makes steps of its own.
    static int SlitFor(double noise);

    /// The least drop that stands six times the noise `seenNoise` of a pixel seen through the faint slit above it, and
    /// no less than a few grey levels: that of a paper nearly as bright as the backing, whose edge falls by less than a
    /// step must. It is a mean of the slit's lines, and so is kept to a fraction of a level.
    static double FaintestDropFor(double seenNoise);

    /// The least drop that stands six times the noise above it of a pixel seen through the wide slit, `seenNoise`, and
    /// of the difference in gain between neighbouring elements of the sensor, `gainStep`; both are standard deviations
    /// in grey levels, as measured. No less than a level, and no more than a step's least drop.
    static double WideDropFor(double seenNoise, double gainStep);

private:
    int Position(int distance) const { return origin_ + step_ * distance; }
    int Sum(int distance) const;
    std::optional<int> NextDarker(bool isFalling) const;
    bool IsLasting() const;

    const uint8_t* line_;
    ptrdiff_t stride_;
    std::array<ptrdiff_t, kWideSlit> slit_ = {};  ///< From a pixel of the line to those across it.
    int slitWidth_;
    double minDrop_;
    int sign_;  ///< Of each sum, so that a rise is walked as a fall.
    int origin_;
    int step_;
    int length_;
    int size_;          ///< Of the whole line.
    int distance_ = 0;  ///< From the border.
};
