// The store's tables as the SDK log shows them.

#include "diagnostics/sdklog.h"
#include "store/cbuffer.h"

namespace {

void DumpAreas(const JIG_PatchPositionData& record) {
    SDKLOG_printf("areaCount: %u", record.areaCount);
    // The count is logged as it stands, even beyond the table, so that a damaged record shows.
    if (record.areaCount > AREA_MAX) SDKLOG_printf(" (Error: > AREA_MAX(=%u))", AREA_MAX);
    SDKLOG_printf(
        "\n\narea #row #col #patch patch sz.  gap sz.  #samples\n"
        "---- ---- ---- ------ ----/---- ----/---- --/--/--\n");
    uint32_t index = 0;
    for (const JIG_AreaPosition& area : UsedEntries(record.areas, record.areaCount)) {
        SDKLOG_printf("%4u %4u %4u %6u %4u %4u %4u %4u %2u %2u %2u\n", index++, area.rows, area.columns,
                      area.patchCount, area.patchWidth, area.patchHeight, area.intervalX, area.intervalY, area.nx,
                      area.ny, area.patchSampleCount);
    }
}

/// Ends the line that gives a table's `count`, and writes the titles of its columns.
void DumpPatchHeader(uint32_t count) {
    if (count > PATCH_MAX) SDKLOG_printf(" (Error: > PATCH_MAX(=%u)", PATCH_MAX);
    SDKLOG_printf("\n");
    SDKLOG_printf(
        "\n No. Patch# area row col  WF   LF     x       y    #SP #SD Ord.\n"
        "---- ------ ---- --- --- ---- ---- ------- ------- --- --- ----\n");
}

void DumpPatchRow(const JIG_PatchPositionData& record, uint32_t position, uint32_t index) {
    // The index can come from a sequence and not from counting, so it is checked before the table
    // is read. A row left out shows as a gap in the first column.
    if (index >= PATCH_MAX) return;
    const JIG_PatchPosition& patch = record.patches[index];
    SDKLOG_printf("%4u %6u %4u %3u %3u %04X %04X %7.2f %7.2f %3u %3u %4u\n", position, index, patch.area, patch.row,
                  patch.column, patch.wholeFlags, patch.localFlags, patch.x, patch.y, patch.samplePositionCount,
                  patch.sampleDataCount, patch.order);
}

// The sum is formed in size_t, where a large first does not wrap if that type has 64 bits. First
// 10 and count 5 in a table of 12 give 12, so entries 10 and 11 are shown; a first beyond the
// table shows none.
size_t EndOf(uint32_t first, uint32_t count, size_t tableSize) { return std::min(size_t{first} + count, tableSize); }

}  // namespace

// Takes no lock: the patch search calls it for a misplaced patch while a CBuffer method holds
// m_patchMutex.
void CBuffer::DumpPatchPositionData(const JIG_PatchPositionData& record) {
    if (!SDKLOG_isOpen()) return;
    SDKLOG_printf("\nJIG_PatchPositionData\n");
    DumpAreas(record);

    SDKLOG_printf("patchCount: %u", record.patchCount);
    DumpPatchHeader(record.patchCount);
    for (uint32_t i = 0; i < EndOf(0, record.patchCount, PATCH_MAX); ++i) DumpPatchRow(record, i, i);

    SDKLOG_printf("wholeSequenceCount: %u", record.wholeSequenceCount);
    DumpPatchHeader(record.wholeSequenceCount);
    // Here the first column is the place in the measuring order and the second the patch's index
    // in the table; in the listing above both are the same.
    for (uint32_t i = 0; i < EndOf(0, record.wholeSequenceCount, PATCH_MAX); ++i)
        DumpPatchRow(record, i, record.wholeSequence[i]);
    SDKLOG_printf("\n");
}

void CBuffer::DumpFinishedPatches(uint32_t first, uint32_t count) const {
    // Asked before locking, so that with the log closed nobody waits for the mutex.
    if (!SDKLOG_isOpen()) return;
    const std::scoped_lock lock(m_patchMutex);
    // This is the count asked for; fewer rows follow when the list ends sooner.
    SDKLOG_printf("\nMeasurment-Finished PatchCount: %u\n", count);
    for (uint32_t i = first; i < EndOf(first, count, m_MeasuredPatchIndices.size()); ++i)
        DumpPatchRow(*m_record, i, m_MeasuredPatchIndices[i]);
}

void CBuffer::DumpRequestedPatches(uint32_t first, uint32_t count) const {
    if (!SDKLOG_isOpen()) return;
    const std::scoped_lock lock(m_patchMutex);
    SDKLOG_printf("\nMeasurment-Requested Patches: %u\n", count);
    SDKLOG_printf("\n No. area row col #SID\n---- ---- --- --- ----\n");
    for (uint32_t i = first; i < EndOf(first, count, m_patchSequence.size()); ++i) {
        // The sequence holds whole positions and not indices into the record, so the entry is
        // shown without a look into the patch table.
        const JIG_PatchPosition& sample = m_patchSequence[i];
        SDKLOG_printf("%4u %4u %3u %3u %4u\n", i, sample.area, sample.row, sample.column, sample.samplePositionCount);
    }
}
