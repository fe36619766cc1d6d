#include "simulator/instrument/tiles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {
namespace {

constexpr double kFirstCentre = 3951.4;
constexpr double kPitch = 187.31989;

// From a tile's centre: as far as the aperture lies wholly on the tile, and as far as it touches it.
constexpr double kWhollyOn = 25;
constexpr double kTouching = 70;

constexpr std::array<Ink, kTileCount> kTileInks = {
    {{250, 250, 250}, {128, 128, 128}, {200, 30, 30}, {30, 160, 60}, {30, 50, 170}, {240, 220, 40}, {40, 180, 210}}};

int NearestTile(int pulse) {
    return std::clamp(static_cast<int>(std::lround((pulse - kFirstCentre) / kPitch)), 0, kTileCount - 1);
}

/// The share of the aperture that lies on the nearest tile.
double Coverage(int pulse) {
    const double distance = std::abs(pulse - TileCentre(NearestTile(pulse)));
    return std::clamp((kTouching - distance) / (kTouching - kWhollyOn), 0.0, 1.0);
}

}  // namespace

double TileCentre(int tile) { return kFirstCentre + tile * kPitch; }

Reading TileReading(int tile) { return ReadingOf(kTileInks.at(tile)); }

Reading ReadingAtPulse(int pulse) { return ReadingOf(Transmittance(kTileInks[NearestTile(pulse)]) * Coverage(pulse)); }

uint32_t PositionSampleAt(int pulse) {
    constexpr double kHolderLevel = 1000;
    constexpr double kTileLevel = 46000;
    return static_cast<uint32_t>(std::lround(std::lerp(kHolderLevel, kTileLevel, Coverage(pulse))));
}

}  // namespace sim
