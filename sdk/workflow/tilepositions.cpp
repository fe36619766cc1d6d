#include "workflow/tilepositions.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <vector>

namespace {

constexpr float kTilePitch = 187.31989F;
constexpr float kLowestTileCentre = 3900;
constexpr size_t kShortestRun = 35;  // steps; anything shorter is noise

using Samples = std::span<const uint32_t>;

/// The samples `start` to `end`, each of which compares with the one before it as `slope` says.
struct Run {
    size_t start;
    size_t end;
    std::strong_ordering slope;

    bool IsRising() const { return std::is_gt(slope); }
    bool IsFalling() const { return std::is_lt(slope); }
};

std::vector<Run> FindLongRuns(Samples samples) {
    std::vector<Run> runs;
    for (size_t index = 1; index < samples.size(); ++index) {
        const std::strong_ordering slope = samples[index] <=> samples[index - 1];
        if (runs.empty() || runs.back().slope != slope) runs.push_back({index, index, slope});
        runs.back().end = index;
    }
    std::erase_if(runs, [](const Run& run) { return run.end - run.start + 1 < kShortestRun; });
    return runs;
}

/// Where a rising or falling run passes the level half way between its ends, to a fraction of a sample.
float InterpolateEdge(Samples samples, const Run& run) {
    const auto at = [&](size_t index) { return static_cast<float>(samples[index]); };
    const float level = (at(run.start) + at(run.end)) * 0.5F;
    size_t index = run.start + 1;
    while (index < run.end && (run.IsRising() ? at(index) < level : at(index) > level)) ++index;

    const float step = at(index) - at(index - 1);  // 0 only between samples too large for a float to tell apart
    return (step != 0 ? (level - at(index - 1)) / step : 0) + static_cast<float>(index - 1);
}

/// A tile is brighter than its holder, so it lies between a rise and the next fall.
std::vector<float> FindTileCentres(Samples samples, uint32_t offset) {
    std::vector<float> centres;
    const std::vector<Run> runs = FindLongRuns(samples);
    const Run* rise = nullptr;
    for (const Run& run : runs) {
        if (run.IsRising()) rise = &run;
        if (!run.IsFalling() || rise == nullptr) continue;

        const float middle = (InterpolateEdge(samples, *rise) + InterpolateEdge(samples, run)) * 0.5F;
        const float centre = middle + static_cast<float>(offset);
        std::printf("Tile position detected: %.2f", centre);
        if (!centres.empty()) std::printf(" (delta:%+.2f)", centre - centres.back());
        std::printf("\n");
        centres.push_back(centre);
        rise = nullptr;
    }
    return centres;
}

int ToPulse(float centre) { return static_cast<int>(std::lround(centre)); }

/// Dark tiles may have gone unseen, so `knownCentre` need not be that of the first.
TileSteps StepsAlongTheRow(float knownCentre) {
    float centre = knownCentre - std::trunc((knownCentre - kLowestTileCentre) / kTilePitch) * kTilePitch;
    TileSteps steps = {static_cast<uint32_t>(ToPulse(centre))};
    std::printf("Tile[%u] center:%G pulse:%d\n", 0U, centre, ToPulse(centre));
    for (uint32_t tile = 1; tile < steps.size(); ++tile) {
        const float previous = centre;
        centre += kTilePitch;
        const int step = ToPulse(centre) - ToPulse(previous);
        steps[tile] = step;
        std::printf("Tile[%u] center:%.2f(%+.2f) pulse:%4d(%+4d)\n", tile, centre, centre - previous, ToPulse(centre),
                    step);
    }
    return steps;
}

}  // namespace

ErrorCode DetectTilePositions(std::span<const uint32_t> samples, uint32_t offset, TileSteps& steps) {
    if (samples.empty()) {
        std::fprintf(stderr, "%s: No data\n", "CTileSequence::DetectTilePositions");
        return kErrNoTileSamples;
    }
    std::printf("Detecting tile positions ...\n");
    const std::vector<float> centres = FindTileCentres(samples, offset);
    if (centres.empty()) {
        std::fputs("Tile not found.\n", stderr);
        return kErrTileNotFound;
    }
    const auto known = std::ranges::find_if(centres, [](float centre) { return centre >= kLowestTileCentre; });
    if (known == centres.end()) {
        std::fputs("Tile detection failed.\n", stderr);
        return kErrNoTileInRange;
    }
    steps = StepsAlongTheRow(*known);
    return kOk;
}
