// The two directions of an image, for steps that treat rows and columns alike.
#pragma once

/// X runs along a row, to the right; Y runs along a column, downward.
enum class Axis { X, Y };

constexpr Axis OtherAxis(Axis axis) { return axis == Axis::X ? Axis::Y : Axis::X; }
