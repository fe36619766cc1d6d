// Finding a patch in a patch-position record, by its place in the chart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "zr5sdk/types.h"

struct PatchKey {
    uint16_t area = 0;
    uint16_t row = 0;
    uint16_t col = 0;

    bool operator==(const PatchKey&) const = default;
};

inline PatchKey KeyOf(const JIG_PatchPosition& patch) { return {patch.area, patch.row, patch.column}; }

/// Links the place where a patch was recognised with its place in the host's definition.
struct PatchPosConvert {
    uint16_t recArea = 0;
    uint16_t recRow = 0;
    uint16_t recCol = 0;
    uint16_t defArea = 0;
    uint16_t defRow = 0;
    uint16_t defCol = 0;

    PatchKey Recognised() const { return {recArea, recRow, recCol}; }
    PatchKey Defined() const { return {defArea, defRow, defCol}; }
};

/// Indices into the two tables of a record.
struct PatchPlace {
    uint16_t patch = 0;
    uint16_t area = 0;
};

/// An area is known by the area number of its first patch, not by its place in the table. Logs why nothing was found.
std::optional<PatchPlace> FindPatch(const JIG_PatchPositionData& record, PatchKey key);

/// The first `count` entries of a table, but never more than it has.
template <typename Entry, size_t kSize>
std::span<Entry> UsedEntries(Entry (&table)[kSize], size_t count) {
    return {table, std::min(count, kSize)};
}
