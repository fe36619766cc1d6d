// Streaks: a speck on the sensor draws a thin vertical line through the whole scan. They are found on plain paper, as
// columns that differ from their neighbour row after row, and painted over from both sides.
#pragma once

#include <opencv2/core.hpp>
#include <span>
#include <vector>

/// The columns of one streak, both included.
struct NoiseRange {
    int first;
    int last;

    int Width() const { return last - first + 1; }
    bool operator==(const NoiseRange&) const = default;
};
using NoiseRanges = std::vector<NoiseRange>;

/// How many rows of plain paper are examined.
constexpr int kVLineRowCount = 35;

/// In how many rows the next column is much lighter, and much darker, than this one.
struct StepCounts {
    int rises = 0;
    int falls = 0;
};

/// Counts in column `x`, which must not be the last, over those of the rows from `firstRow` down that the image has.
StepCounts CountSteps(const cv::Mat& grey, int x, int firstRow);

/// The streaks, from left to right, among the columns that start at `firstColumn`.
NoiseRanges FindNoiseRanges(std::span<const StepCounts> counts, int firstColumn);

/// Joins the ranges of two sorted lists that overlap or nearly touch, and drops what is too wide to be a streak.
NoiseRanges MergeNoiseRanges(const NoiseRanges& src1, const NoiseRanges& src2);

/// Replaces each range, in every row, by a ramp between the pixels beside it.
void InterpolateNoiseColumns(cv::Mat& grey, const NoiseRanges& ranges);

/// Writes the counts to the log as a bar chart.
void DumpVLineNoiseCounts(std::span<const StepCounts> counts, int firstColumn);
