// Edge lines made by rule, for tests of the steps that take them.
#pragma once

#include <vector>

#include "geometry/lineequation.h"

/// Lines of one direction without slope, at the intercepts `positions`.
inline LineEquations LinesAt(const std::vector<double>& positions, LineDirection direction) {
    LineEquations lines;
    for (const double position : positions) lines.push_back({.intercept = position, .direction = direction});
    return lines;
}
