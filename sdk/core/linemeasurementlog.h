// The points of a line measurement as the SDK log shows them.
#pragma once

#include <span>

#include "zr5sdk/jigtypes.h"

void DumpPoints(std::span<const JIG_LinePoint> points);

/// The steps from each point to the next, those that are shortest in x first.
void DumpPointIntervals(std::span<const JIG_LinePoint> points);
