// A first look at a chart: whether its patches follow each other at a regular pitch, with gaps between them.
#pragma once

#include "chart/chartimage.h"
#include "geometry/axis.h"

/// Whether patches of one size, most of them with a narrow gap behind them, cover most of the chart along `axis`.
bool CheckPatchPitch(const ChartImageBase& chart, Axis axis);
