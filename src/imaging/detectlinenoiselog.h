// The tables that the line-noise detection writes to the log. The vectors have one entry for each column.
#pragma once

#include <vector>

#include "imaging/detectlinenoise.h"

void DumpNoisePixelCountDistribution(const std::vector<int>& counts);
void DumpNoiseLines(const std::vector<bool>& isNoisy);
void DumpNoiseLineRanges(const NoiseLineRanges& ranges);
