// The row of reference tiles beside the paper path. Positions are in drive pulses from the carriage's home.
#pragma once

#include <cstdint>

#include "simulator/sheet/palette.h"

namespace sim {

constexpr int kTileCount = 7;

double TileCentre(int tile);
Reading TileReading(int tile);

/// A tile's reading only close to its centre; elsewhere that of the black holder.
Reading ReadingAtPulse(int pulse);

/// What the head's position sensor sees: it ramps up as the aperture slides onto a tile, and down as it leaves.
uint32_t PositionSampleAt(int pulse);

}  // namespace sim
