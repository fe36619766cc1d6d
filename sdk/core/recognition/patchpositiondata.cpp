/*
 * Fills the patch-position record from the extractor's lists and updates it while corrected
 * samples arrive. The patches and areas are written first, because the measuring order and the
 * samples are then matched to them by area, row and column. The measuring order is stored as
 * indices into the patch table. Each arriving sample is kept as a request and also added to its
 * patch, until the area's sample grid is complete and the patch takes the mean.
 */
#include "core/recognition/patchpositiondata.h"

#include <algorithm>

#include "core/recognition/measureunits.h"
#include "diagnostics/sdklog.h"

namespace {

PatchKey KeyOf(const PatchInfo& patch) { return {patch.area, patch.row, patch.col}; }

void SetPlace(JIG_PatchPosition& entry, const PatchInfo& patch) {
    entry.x = static_cast<float>(patch.centre.x);
    entry.y = static_cast<float>(patch.centre.y);
    entry.area = patch.area;
    entry.row = patch.row;
    entry.column = patch.col;
}

void SetSampleGrid(JIG_AreaPosition& area, const VQ::SampleGrid& samples) {
    area.patchSampleCount = samples.nx * samples.ny;
    area.nx = samples.nx;
    area.ny = samples.ny;
}

// The caller makes sure that an area entry is free. The patch count never passes PATCH_MAX, so the
// room computed below cannot wrap.
void AddList(JIG_PatchPositionData& record, const VQ::PatchList& list, const cv::Point& paperOrigin) {
    // With 10 entries left, a list of 24 patches gives its first 10 and patchCount becomes 10,
    // while rows and columns still describe the full grid. A list that finds no room still takes
    // an area entry, with 0 patches.
    const size_t count = std::min<size_t>(list.patches.size(), PATCH_MAX - record.patchCount);
    for (const PatchInfo& patch : std::span(list.patches).first(count)) {
        JIG_PatchPosition& entry = record.patches[record.patchCount++];
        SetPlace(entry, patch);
        entry.wholeFlags = patch.flags;
    }

    // The areas are stored in 0.01 mm from the paper's corner, whereas SetPlace leaves the centres
    // of the patches in pixels.
    const cv::Point2f corner = list.rect_.lt - paperOrigin;
    JIG_AreaPosition& area = record.areas[record.areaCount++];
    area.rows = list.rows;
    area.columns = list.cols;
    area.patchCount = static_cast<uint32_t>(count);
    area.left = PixelToMeasureUnit(corner.x);
    area.top = PixelToMeasureUnit(corner.y);
    area.patchWidth = PixelToMeasureUnit(list.patchSize.width);
    area.patchHeight = PixelToMeasureUnit(list.patchSize.height);
    area.intervalX = PixelToMeasureUnit(list.intervalX.average);
    area.intervalY = PixelToMeasureUnit(list.intervalY.average);
    SetSampleGrid(area, list.samples);
}

void AddToWholeSequence(JIG_PatchPositionData& record, uint16_t index, const PatchInfo& patch) {
    record.wholeSequence[record.wholeSequenceCount++] = index;
    JIG_PatchPosition& entry = record.patches[index];
    entry.wholeFlags = patch.flags;
    // Compared in single precision, as SetPlace stored it, since rounding alone could otherwise
    // look like a mismatch. A real mismatch is only logged, and the record keeps its position.
    if (const cv::Point2f centre = patch.centre; entry.x != centre.x || entry.y != centre.y) {
        SDKLOG_printf("Warning: Patch(area:%u row:%u column:%u) position mismatch: (%G %G) <-> (%G %G)\n", patch.area,
                      patch.row, patch.col, entry.x, entry.y, patch.centre.x, patch.centre.y);
    }
}

JIG_PatchPosition MakeRequest(const PatchInfo& point) {
    JIG_PatchPosition request{};
    SetPlace(request, point);
    request.localFlags = point.flags;
    // In a request this field carries the number of the sample. In the record's own patches it
    // counts the samples received.
    request.samplePositionCount = point.sampleId;
    return request;
}

/// Until its last sample comes, a patch's position is the sum of those before.
void AddSamplePosition(JIG_PatchPositionData& record, PatchPlace place, const JIG_PatchPosition& sample) {
    JIG_PatchPosition& patch = record.patches[place.patch];
    // The first sample replaces the planned position, which must not enter the sum.
    const bool isFirst = patch.samplePositionCount == 0;
    patch.x = isFirst ? sample.x : patch.x + sample.x;
    patch.y = isFirst ? sample.y : patch.y + sample.y;
    patch.localFlags = sample.localFlags;
    // With a grid of 2 by 2 and x values of 10, 12, 11 and 13, the first three calls return here
    // with 10, 22 and 33 as the sum. The fourth makes it 46 and goes on to the mean, 11.5.
    if (++patch.samplePositionCount != record.areas[place.area].patchSampleCount) return;

    patch.x /= patch.samplePositionCount;
    patch.y /= patch.samplePositionCount;
    patch.localFlags |= kPatchDelivered;
    // Patches are numbered in the order in which they are completed, from 0.
    patch.order = static_cast<uint16_t>(record.correctedCount++);
}

}  // namespace

void ConvertPatchListToPatchPositionData(JIG_PatchPositionData& record, const PatchLists& lists,
                                         const ChartPaper& paper, std::span<const uint32_t> excludedLists) {
    const Bounds frame = paper.paperFrameRect.BoundingBox();
    record.sheetWidth = PixelToMeasureUnit(static_cast<float>(frame.right - frame.left));
    record.sheetHeight = PixelToMeasureUnit(static_cast<float>(frame.bottom - frame.top));
    record.patchCount = 0;
    record.areaCount = 0;
    // `index` counts lists and areaCount counts written areas. Of four lists with list 1 excluded,
    // lists 0, 2 and 3 fill areas 0, 1 and 2. Excluded lists therefore use up none of the AREA_MAX
    // entries.
    for (uint32_t index = 0; index < lists.size() && record.areaCount < AREA_MAX; ++index) {
        const bool isExcluded = std::ranges::find(excludedLists, index) != excludedLists.end();
        if (!isExcluded) AddList(record, lists[index], paper.paperFrameRect.lt);
    }
}

void CopySampleGrids(JIG_PatchPositionData& record, const PatchLists& lists) {
    auto list = lists.begin();
    for (JIG_AreaPosition& area : UsedEntries(record.areas, lists.size())) SetSampleGrid(area, (list++)->samples);
}

void GetWholePatchSequence(JIG_PatchPositionData& record, std::span<PatchInfo* const> sequence) {
    constexpr const char* kName = "CQuillmarCore::GetWholePatchSequence";
    SDKLOG_printf("%s start (patchSeq.size:%u)\n", kName, static_cast<unsigned>(sequence.size()));
    record.wholeSequenceCount = 0;
    for (const PatchInfo* patch : sequence) {
        if (record.wholeSequenceCount == PATCH_MAX) break;
        if (const std::optional<PatchPlace> place = FindPatch(record, KeyOf(*patch))) {
            AddToWholeSequence(record, place->patch, *patch);
        } else if (patch->area < AREA_MAX) {
            SDKLOG_printf("Error: Unknown Patch(area:%u row:%u column:%u)\n", patch->area, patch->row, patch->col);
        }
    }
    SDKLOG_printf("%s end\n", kName);
}

void AppendPatchSequence(LockedPatches& patches, std::span<const PatchInfo> correctedPoints) {
    constexpr const char* kName = "AppendPatchSequence";
    SDKLOG_printf("%s(#CorrectedPoints:%u) start\n", kName, static_cast<unsigned>(correctedPoints.size()));
    for (const PatchInfo& point : correctedPoints) {
        // The request is kept even when the record has no such patch. The reference is used only
        // before the next emplace_back, which could move the entries.
        const JIG_PatchPosition& request = patches.patchSequence.emplace_back(MakeRequest(point));
        SDKLOG_printf("Patch[area:%u row:%u col:%u sampleId:%u]\n", point.area, point.row, point.col, point.sampleId);
        if (const std::optional<PatchPlace> place = FindPatch(patches.record, KeyOf(point))) {
            AddSamplePosition(patches.record, *place, request);
        } else {
            SDKLOG_printf("Assertion failed: Patch[area:%u row:%u col:%u] not found!\n", point.area, point.row,
                          point.col);
        }
    }
    SDKLOG_printf("%s end\n", kName);
}
