// Seeded sheets of every chart family, fed at random, for the sweep.
#pragma once

#include <cstdint>

#include "simulator/sheet/scanner.h"

struct RandomSheet {
    const char* kind;
    sim::SheetDesign design;
    sim::Placement placement;
    sim::SensorFlaws flaws;
};

/// The seeds from 1 take turns through the kinds of chart. Up to this one they draw only the first seven.
constexpr uint32_t kSeedsOfFirstKinds = 210;

/// Consecutive seeds take turns through the kinds.
RandomSheet MakeRandomSheet(uint32_t seed);
