// Ready-made sheets for benchmarks and demonstrations.
#pragma once

#include "simulator/sheet/sheetdesign.h"

namespace sim {

/// A profiling target on A4: 37 x 27 butted patches of 6.2 mm with labels, a caption and crop marks.
inline SheetDesign A4Target() {
    const AreaDesign area = {.origin = {23, 28}, .rows = 37, .cols = 27, .patchSize = {6.2, 6.2}, .hasLabels = true};
    return {.size = kA4, .areas = {area}, .caption = "Press profile, sheet 1 of 1", .hasCropMarks = true};
}

}  // namespace sim
