// A nearly horizontal or nearly vertical straight line: an edge between patches, or the middle of a row or column.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

enum class LineDirection : uint8_t { Vertical = 0, Horizontal = 1 };

constexpr const char* GetLineDirectionName(LineDirection direction) {
    return direction == LineDirection::Vertical ? "Vertical" : "Horizontal";
}

/// What the line fitting made of a line, a set of the kLine bits.
using LineFlags = uint8_t;

constexpr LineFlags kLineLowEdge = 0x01;       ///< A patch starts at it.
constexpr LineFlags kLineHighEdge = 0x02;      ///< A patch ends at it.
constexpr LineFlags kLineBoundary = 0x04;      ///< It is all that lies between two patches.
constexpr LineFlags kLineCentre = 0x08;        ///< It runs through the middle of a row or column.
constexpr LineFlags kLineNoise = 0x10;         ///< It fits no grid.
constexpr LineFlags kLineInterpolated = 0x40;  ///< A centre line where edges were missing.
constexpr LineFlags kLineExtrapolated = 0x80;  ///< A centre line beyond the outermost edge.

/// Horizontal: y = slope * x + intercept. Vertical: x = slope * y + intercept. In pixels.
struct LineEquation {
    double slope = 0;
    double intercept = 0;
    LineDirection direction = LineDirection::Vertical;
    LineFlags flags = 0;
    uint16_t lineId_ = 0;   ///< Its running number in its list.
    uint16_t groupId_ = 0;  ///< The index of its line group, once the lines are grouped.

    /// The y of a horizontal line at an x, or the x of a vertical one at a y.
    double At(double position) const { return slope * position + intercept; }
};

using LineEquations = std::vector<LineEquation>;

/// The distance of two parallel lines. Lines in the wrong order are reported, and measured all the same.
double CalcLineDistance(const LineEquation& low, const LineEquation& high);

/// The same lines in a frame in which their origin lies at (x0, y0).
LineEquations MoveLineEquationsOrigin(std::span<const LineEquation> lines, double x0, double y0);

/// Writes the lines to the log.
void PrintLineEquations(std::span<const LineEquation> lines, const char* title = "LineEquation");
