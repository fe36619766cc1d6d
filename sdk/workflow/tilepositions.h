// Finds the base unit's reference tiles in what the head saw as it ran along them. Positions are in drive pulses.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "protocol/errorcode.h"
#include "zr5sdk/jigtypes.h"

constexpr ErrorCode kErrNoTileSamples = 15005;
constexpr ErrorCode kErrTileNotFound = 15006;
constexpr ErrorCode kErrNoTileInRange = 15007;

/// How far to drive to each tile: to the first from home, and to each other from the one before.
using TileSteps = std::array<uint32_t, JIG_TILE_COUNT>;

/// `samples` has a brightness for every pulse from `offset` on. One tile is located, and the others follow from the
/// known pitch. What it finds goes to the standard output, and why it fails to the standard error.
ErrorCode DetectTilePositions(std::span<const uint32_t> samples, uint32_t offset, TileSteps& steps);
