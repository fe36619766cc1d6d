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

/// Consecutive seeds take turns through the kinds.
RandomSheet MakeRandomSheet(uint32_t seed);
