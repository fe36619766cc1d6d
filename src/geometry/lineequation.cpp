/*
 * Measures, shifts and logs lines given by slope and intercept.
 */
#include "geometry/lineequation.h"

#include <cmath>

#include "diagnostics/log.h"

double CalcLineDistance(const LineEquation& low, const LineEquation& high) {
    // Compares the lines at position 0, which holds for every position only if their slopes are
    // equal.
    const double distance = high.intercept - low.intercept;
    if (distance < 0) {
        Log_printf_("Error: distance=%G intercept(high:%G low:%G)\n", distance, high.intercept, low.intercept);
        Log_assertionFailed_("false");
    }
    return std::abs(distance);
}

LineEquations MoveLineEquationsOrigin(std::span<const LineEquation> lines, double x0, double y0) {
    LineEquations moved;
    moved.reserve(lines.size());
    for (const LineEquation& line : lines) {
        // Each point moves by (x0, y0), so the slope stays and the intercept takes up the shift. A
        // horizontal line with slope 0.1 and intercept 5, moved by (10, 20), gets 5 + 20 - 1 = 24.
        const double intercept = line.direction == LineDirection::Horizontal ? line.intercept + y0 - line.slope * x0
                                                                             : line.intercept + x0 - line.slope * y0;
        // The line and group numbers are not carried over; they start at 0 in the new list.
        moved.push_back({line.slope, intercept, line.direction, line.flags});
    }
    return moved;
}

void PrintLineEquations(std::span<const LineEquation> lines, const char* title) {
    Log_printf_("%s[%zu]:\n", title, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Log_printf_("[%zu] Slope:%G Intercept:%G\n", i, lines[i].slope, lines[i].intercept);
    }
}
