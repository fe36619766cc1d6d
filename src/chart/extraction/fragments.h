// Labelled areas that are too small to be charts, yet may show where one goes on.
#pragma once

#include <vector>

#include "geometry/axis.h"
#include "geometry/bounds.h"
#include "imaging/arealabeling.h"

/// The half of a box, along one axis, that holds clearly more of an area than the other.
enum class HeavyHalf { Neither, First, Second };

/// A mark as wide and as high as a patch, but with little ink: the corner of a white patch, for example.
struct HookAreaRecord {
    Bounds box;
    HeavyHalf horizontalSide = HeavyHalf::Neither;
    HeavyHalf verticalSide = HeavyHalf::Neither;
};

/// A thin bar, such as the spacer between two white patches of a strip.
struct GapAreaRecord {
    Bounds box;
    Axis orientation = Axis::X;  ///< Along its length.
};

struct Fragments {
    std::vector<HookAreaRecord> hooks;
    std::vector<GapAreaRecord> gaps;
};

namespace DetectHookArea {
std::vector<HookAreaRecord> DoHookAreaDetection(const AreaLabeling& labeling);
}

namespace DetectGapArea {
std::vector<GapAreaRecord> DoGapAreaDetection(const AreaLabeling& labeling);
}
