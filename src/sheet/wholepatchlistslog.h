// The tables of a sheet's charts and patch lists.
#pragma once

#include "chart/chartimagelist.h"
#include "geometry/patchlist.h"

void LogChartsAndPatchLists(const char* title, const ChartImageList& charts, const PatchLists& lists);

/// The outline of each list beside that of its chart.
void LogAreaOutlines(const ChartImageList& charts, const PatchLists& lists, const cv::Matx23d& cisToWhole);

/// Writes the next "patches_N.txt" while there is a debug directory, whether or not the log is open.
void WritePatchListFile(const PatchLists& lists);
