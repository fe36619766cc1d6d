// Thins out the peaks of a Hough histogram, until those are left that are edges between rows or columns of patches.
#pragma once

#include "imaging/houghbin.h"

/// Joins peaks that describe the same line: they meet half-way and add their votes.
void MergeClosePeaks(HoughBins& lines);

/// Near a strong line, keeps only lines that are parallel to it and not much weaker. `lengthMm` is the length of the
/// lines. Sorts the lines by rho.
void RemoveWeakNeighborLines(HoughBins& lines, double lengthMm);

/// Of two neighbours that cross within `halfLength` pixels of the middle of their length, removes the weaker: edges
/// between patches never cross, so one of them is votes of both edges of a gap lined up across it. Takes lines sorted
/// by rho.
void RemoveCrossingNeighbors(HoughBins& lines, double halfLength);

/// Of two neighbours whose angles disagree, removes the weaker. Takes at least three lines to do so.
void RemoveOutlierOnNeighborLine(HoughBins& lines);
