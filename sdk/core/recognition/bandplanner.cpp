#include "core/recognition/bandplanner.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "diagnostics/sdklog.h"
#include "geometry/patchinfo.h"
#include "geometry/rounding.h"
#include "store/patchrecord.h"

namespace {

// A band reaches one row height above a patch's centre and one and a half below. In pixels per 0.01 mm of row height.
constexpr float kTopMarginRatio = 0.11811024F;
constexpr float kBottomMarginRatio = 0.17716536F;

// In 0.01 mm.
constexpr uint32_t kMinRowHeight = 470;
constexpr uint32_t kMaxRowHeight = 3300;

/// The uncorrected patches that one band is to serve, in measuring order.
class BandPatches {
public:
    BandPatches(const JIG_PatchPositionData& record, uint32_t seqIndex, uint32_t maxPatches)
        : m_record(record), m_seqIndex(seqIndex), m_maxPatches(maxPatches) {}

    /// The next patch, which stays the next until it is taken. Null at the end.
    const JIG_PatchPosition* Peek() {
        const auto sequence = UsedEntries(m_record.wholeSequence, m_record.wholeSequenceCount);
        for (; !m_isFull && m_seqIndex < sequence.size(); ++m_seqIndex) {
            const uint16_t index = sequence[m_seqIndex];
            if (index < PATCH_MAX && m_record.patches[index].samplePositionCount == 0) return &m_record.patches[index];
        }
        return nullptr;
    }

    void Take(const JIG_PatchPosition& patch) {
        ++m_seqIndex;
        m_isFull = ++m_count >= m_maxPatches || (patch.wholeFlags & kPatchLast) != 0;
    }

    /// In 0.01 mm.
    float RowHeightOf(const JIG_PatchPosition& patch) const {
        const std::optional<PatchPlace> place = FindPatch(m_record, KeyOf(patch));
        if (!place) return kMinRowHeight;
        const JIG_AreaPosition& area = m_record.areas[place->area];
        return static_cast<float>(std::clamp(std::max(area.patchHeight, area.intervalY), kMinRowHeight, kMaxRowHeight));
    }

    uint32_t SeqIndex() const { return m_seqIndex; }
    uint32_t Count() const { return m_count; }

private:
    const JIG_PatchPositionData& m_record;
    uint32_t m_seqIndex;
    uint32_t m_maxPatches;
    uint32_t m_count = 0;
    bool m_isFull = false;
};

/// The top or the bottom line of a band, and its distance in pixels from the patch that asks for it.
struct BandEdge {
    int y = 0;
    float margin = 0;
};

struct BandTop {
    BandEdge edge = {INT_MAX, 0};
    int highestCentre = INT_MAX;
};

std::optional<BandTop> FindTop(BandPatches patches) {
    BandTop top;
    while (const JIG_PatchPosition* patch = patches.Peek()) {
        const int centre = Truncate(patch->y);
        const float height = patches.RowHeightOf(*patch);
        const float margin = height * kTopMarginRatio;
        const int y = Truncate(static_cast<float>(centre) - margin + 0.5F);
        top.highestCentre = std::min(top.highestCentre, centre);
        if (y < top.edge.y) top.edge = {y, margin};
        SDKLOG_printf("[%u] area:%u row:%u col:%u WF:%02X X:%G Y:%G H:%Gmm T:%d\n", patches.SeqIndex(), patch->area,
                      patch->row, patch->column, patch->wholeFlags, patch->x, patch->y, height / 100, y);
        patches.Take(*patch);
    }
    SDKLOG_printf("#Patches:%u seqIndex:%u (currentStartY:%d) maxStartY:%d\n", patches.Count(), patches.SeqIndex(),
                  top.edge.y, top.highestCentre);
    return patches.Count() > 0 ? std::optional(top) : std::nullopt;
}

/// Takes the patches up to the first whose centre lies below `maxEndY`.
BandEdge FindBottom(BandPatches& patches, int startY, int maxEndY) {
    BandEdge bottom = {startY, 0};
    while (const JIG_PatchPosition* patch = patches.Peek()) {
        SDKLOG_printf("[%u] area:%u row:%u col:%u WF:%02X X:%G Y:%G\n", patches.SeqIndex(), patch->area, patch->row,
                      patch->column, patch->wholeFlags, patch->x, patch->y);
        const int centre = RoundHalfUp(patch->y);
        if (centre > maxEndY) break;
        const float margin = patches.RowHeightOf(*patch) * kBottomMarginRatio;
        const int y = Truncate(static_cast<float>(centre) + margin + 0.5F);
        if (y > bottom.y) bottom = {y, margin};
        patches.Take(*patch);
    }
    return {std::min(bottom.y, maxEndY), bottom.margin};
}

/// The band is as high as both margins together, as far as the scan and the band's limit allow.
int ChooseStartY(const BandEdge& top, const BandEdge& bottom) {
    const int minHeight = RoundHalfUp(top.margin + bottom.margin);
    const int startY = std::min(top.y, bottom.y + 1 - minHeight);
    return std::max({startY, bottom.y + 1 - kMaxBandLines, 0});
}

}  // namespace

bool DetermineNextLocalImageBottom(const JIG_PatchPositionData& record, uint32_t maxPatches, PlannedBand& band) {
    constexpr const char* kName = "CQuillmarCore::DetermineNextLocalImageBottom";
    SDKLOG_printf("%s(maxPatches:%u seqIndex:%u startY:%d)\n", kName, maxPatches, band.seqIndex, band.startY);
    BandPatches patches(record, band.seqIndex, maxPatches);
    const std::optional<BandTop> top = FindTop(patches);
    if (!top) return false;

    const int maxEndY = top->highestCentre + kMaxBandLines - 1;
    const BandEdge bottom = FindBottom(patches, top->edge.y, maxEndY);
    const int startY = ChooseStartY(top->edge, bottom);
    SDKLOG_printf("#Patches:%u seqIndex:%u currentStartY:%d currentEndY:%d maxEndY:%d\n", patches.Count(),
                  patches.SeqIndex(), startY, bottom.y, maxEndY);
    if (patches.Count() == 0) return false;

    band = {patches.SeqIndex(), startY, bottom.y};
    SDKLOG_printf("%s -> #Patches:%u seqIndex:%u startY:%d endY:%d, height:%d)\n", kName, patches.Count(),
                  band.seqIndex, band.startY, band.endY, band.endY - band.startY + 1);
    return true;
}
