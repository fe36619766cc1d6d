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

/// The seeds from 1 take turns through the kinds of chart. Up to this one they draw only the first seven, then two
/// later kinds take turns, then all fourteen, with a noise of up to `kLoudestNoise`, then the kinds that try the
/// paper's edges.
constexpr uint32_t kSeedsOfFirstKinds = 210;
constexpr uint32_t kSeedsOfLaterKind = 30;
constexpr uint32_t kSeedsOfNoisyKind = 20;
constexpr uint32_t kKinds = 14;
constexpr uint32_t kSeedsBeforeEdgeKinds = kSeedsOfFirstKinds + 2 * kSeedsOfLaterKind + kKinds * kSeedsOfNoisyKind;
constexpr uint32_t kSeedsOfEdgeKind = 30;
constexpr uint32_t kEdgeKinds = 2;
/// Beyond these, three kinds of lines that end or part unusually take turns, 30 sheets each.
constexpr uint32_t kSeedsBeforeLineKinds = kSeedsBeforeEdgeKinds + kEdgeKinds * kSeedsOfEdgeKind;
constexpr uint32_t kSeedsOfLineKind = 30;
constexpr uint32_t kSeeds = kSeedsBeforeLineKinds + 3 * kSeedsOfLineKind;

constexpr double kLoudestNoise = 5;  ///< Grey levels.

/// Consecutive seeds take turns through the kinds.
RandomSheet MakeRandomSheet(uint32_t seed);
