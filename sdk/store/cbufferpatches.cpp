// The store's patch-position record, and the readings filed under its patches.

#include <cstring>

#include "diagnostics/sdklog.h"
#include "store/cbuffer.h"
#include "store/impossiblereading.h"

namespace {

void Accumulate(MeasuredData& sum, const MeasuredData& reading) {
    for (size_t i = 0; i < sum.values.size(); ++i) sum.values[i] += reading.values[i];
}

// The count must not be 0. AddPlannedReading and ReadPlannedSlot both turn that case away
// beforehand.
void Divide(MeasuredData& sum, uint8_t count) {
    for (float& value : sum.values) value /= count;
}

/// Several refusals share a code, so the log says which one it was.
ErrorCode Refuse(ErrorCode error, SourceLocation where = {}) {
    SDKLOG_printf("%s %u: ", where.file, where.line);
    return error;
}

template <typename Element>
uint32_t CountOf(const std::vector<Element>& elements) {
    return static_cast<uint32_t>(elements.size());
}

}  // namespace

// The lock travels with the returned object, and the other methods that take m_patchMutex wait
// until it is released.
LockedPatches CBuffer::LockPatches() { return {std::unique_lock(m_patchMutex), *m_record, m_patchSequence}; }

void CBuffer::GetPatchPositionData(JIG_PatchPositionData& record) const {
    const std::scoped_lock lock(m_patchMutex);
    record = *m_record;
}

void CBuffer::ClearPatchPositionData() {
    const std::scoped_lock lock(m_patchMutex);
    // Zeroed counts leave the record without areas, so a search finds nothing. The slots and
    // m_ReceivedDataCount are not touched here.
    std::memset(m_record.get(), 0, sizeof *m_record);
    m_patchSequence.clear();
    m_MeasuredPatchIndices.clear();
    ForgetLineReadings();
}

std::optional<FoundPatch> CBuffer::FindPatch(PatchKey key) const {
    const std::scoped_lock lock(m_patchMutex);
    // The leading colons pick the free function that searches a record; without them the name
    // would mean this method.
    const std::optional<PatchPlace> place = ::FindPatch(*m_record, key);
    if (!place) return std::nullopt;
    return FoundPatch{*place, m_record->patches[place->patch]};
}

ErrorCode CBuffer::AddDataBuffer(const MeasuredData& reading) {
    constexpr const char* kName = "CBuffer::AddDataBuffer";
    const std::scoped_lock lock(m_patchMutex);
    SDKLOG_printf("%s start [m_patchSequence.size:%u m_MeasuredPatchIndices.size:%u m_ReceivedDataCount:%u]\n", kName,
                  CountOf(m_patchSequence), CountOf(m_MeasuredPatchIndices), m_ReceivedDataCount);
    // A checked measurement requests no position until its first band is corrected; a reading before then is not one
    // of a measurement without a plan.
    ErrorCode result = kOk;
    // While lines are checked, readings are only held back; EndLineReadings files them or drops
    // the whole line.
    if (m_isCheckingLines) {
        result = HoldReading(reading);
    } else if (IsImpossibleReading(reading.values)) {
        KeepPlaceOfLostReading();
        result = kErrImpossibleReading;
    } else {
        result = m_patchSequence.empty() ? AddUnplannedReading(reading) : AddPlannedReading(reading);
    }
    SDKLOG_printf("%s -> %d [m_patchSequence.size:%u m_MeasuredPatchIndices.size:%u m_ReceivedDataCount:%u]\n", kName,
                  result, CountOf(m_patchSequence), CountOf(m_MeasuredPatchIndices), m_ReceivedDataCount);
    return result;
}

// It still takes its position or its index, so that the later readings stay under their own patches.
void CBuffer::KeepPlaceOfLostReading() {
    if (!m_patchSequence.empty()) {
        // With four positions and the second reading lost, the count still goes from 1 to 2, and
        // the next reading is filed under the third position. The patch concerned is one sample
        // short and so does not count as finished.
        if (m_ReceivedDataCount < m_patchSequence.size()) ++m_ReceivedDataCount;
    } else if (m_ReceivedDataCount < PATCH_MAX) {
        // The mark makes ReadUnplannedSlot refuse this index instead of handing out a slot that
        // was not filled.
        m_lostReadings.set(m_ReceivedDataCount++);
    }
}

ErrorCode CBuffer::AddUnplannedReading(const MeasuredData& reading) {
    if (m_ReceivedDataCount >= PATCH_MAX) return kErrTooManyReadings;
    // Without a plan the slots are filled in order of arrival, and the index of a reading is its
    // slot.
    m_slots[m_ReceivedDataCount++].data = reading;
    return kOk;
}

ErrorCode CBuffer::HoldReading(const MeasuredData& reading) {
    // Between lines m_linePointCount is 0, so a reading that comes then falls through to the
    // refusal below, as does one too many within a line.
    if (!m_isOutOfStep && m_lineReadings.size() < m_linePointCount) {
        // The line has lost a reading, even if it is then broken off.
        if (IsImpossibleReading(reading.values)) {
            m_isOutOfStep = true;
            return kErrImpossibleReading;
        }
        m_lineReadings.push_back(reading);
        return kOk;
    }
    // Before the first line no reading of this measurement can have been lost or repeated.
    const bool isBeforeFirstLine = m_linePointCount == 0 && m_ReceivedDataCount == 0;
    // Once set, this keeps later lines from being filed too, until ForgetLineReadings resets it.
    if (!isBeforeFirstLine) m_isOutOfStep = true;
    SDKLOG_printf("Error: A reading for no point of a line measurement is dropped.\n");
    return kErrReadingNotRequested;
}

void CBuffer::BeginCheckedMeasurement() {
    const std::scoped_lock lock(m_patchMutex);
    // In a measurement without a plan the count is one of readings filed in the slots.
    if (m_patchSequence.empty() && m_ReceivedDataCount > 0) {
        SDKLOG_printf("Error: %u readings that came before the measurement are dropped.\n", m_ReceivedDataCount);
        // The count may be one of samples left from an earlier plan and exceed the number of
        // slots, hence the limit.
        std::fill_n(m_slots.All().begin(), std::min<uint32_t>(m_ReceivedDataCount, PATCH_MAX), MeasuredSlot());
    }
    m_ReceivedDataCount = 0;
    m_lostReadings.reset();
    ForgetLineReadings();
    // Must follow ForgetLineReadings, which switches the checking off.
    m_isCheckingLines = true;
}

// Discards what is left of a line that was not ended. m_isOutOfStep is kept, so a loss in an
// earlier line still counts.
void CBuffer::BeginLineReadings(uint32_t pointCount) {
    const std::scoped_lock lock(m_patchMutex);
    m_isCheckingLines = true;
    m_linePointCount = pointCount;
    m_lineReadings.clear();
    m_lineReadings.reserve(pointCount);
}

ErrorCode CBuffer::EndLineReadings(bool isBrokenOff) {
    const std::scoped_lock lock(m_patchMutex);
    const bool isWhole = m_lineReadings.size() == m_linePointCount;
    // Of five points with three readings, a line broken off files the three and returns kOk; the
    // same line not broken off files none. Once out of step, even a whole line is refused.
    const bool isInStep = !m_isOutOfStep && (isWhole || isBrokenOff);
    if (isInStep) {
        for (const MeasuredData& reading : m_lineReadings) AddPlannedReading(reading);
    } else {
        SDKLOG_printf("Error: %u readings for %u points; none is filed.\n", CountOf(m_lineReadings), m_linePointCount);
    }
    // After a line broken off, the next reading would be filed under a point of this one.
    m_isOutOfStep |= !isWhole;
    m_linePointCount = 0;
    m_lineReadings.clear();
    return isInStep ? kOk : kErrReadingsOutOfStep;
}

uint32_t CBuffer::HeldLineReadingCount() const {
    const std::scoped_lock lock(m_patchMutex);
    return CountOf(m_lineReadings);
}

// Called with m_patchMutex held, so it must not lock.
void CBuffer::ForgetLineReadings() {
    m_isCheckingLines = false;
    m_linePointCount = 0;
    m_lineReadings.clear();
    m_isOutOfStep = false;
}

ErrorCode CBuffer::AddPlannedReading(const MeasuredData& reading) {
    if (m_ReceivedDataCount >= m_patchSequence.size()) return kErrReadingNotRequested;
    // The position is used up even if its patch is not found below, which keeps the later readings
    // in step.
    const PatchKey key = KeyOf(m_patchSequence[m_ReceivedDataCount++]);
    const std::optional<PatchPlace> place = ::FindPatch(*m_record, key);
    const JIG_PatchPosition* patch = place ? &m_record->patches[place->patch] : nullptr;
    const JIG_AreaPosition* area = place ? &m_record->areas[place->area] : nullptr;
    SDKLOG_printf("Patch[area:%u row:%u col:%u] -> DataBufIndex:%u pPatch:%p pArea:%p\n", key.area, key.row, key.col,
                  place ? place->patch : 0, static_cast<const void*>(patch), static_cast<const void*>(area));
    if (!place) return kOk;

    SDKLOG_printf("patchSampleCount:%u sampleDataCount:%u\n", area->patchSampleCount, patch->sampleDataCount);
    // A surplus sample is dropped without an error. An area that wants 0 samples ends here as
    // well, so AddSample is given a count of at least 1.
    if (patch->sampleDataCount >= area->patchSampleCount) return kOk;
    AddSample(reading, place->patch, area->patchSampleCount);
    SDKLOG_printf("-> patchSampleCount:%u sampleDataCount:%u\n", area->patchSampleCount, patch->sampleDataCount);
    return kOk;
}

// While samples are coming in, the slot holds their sum; the last one turns it into the mean.
// Three samples of 0.2, 0.3 and 0.4 leave 0.2, then 0.5, then 0.9 divided by 3, which is 0.3.
void CBuffer::AddSample(const MeasuredData& reading, uint16_t patchIndex, uint8_t sampleCount) {
    JIG_PatchPosition& patch = m_record->patches[patchIndex];
    MeasuredSlot& slot = m_slots[patchIndex];
    if (++patch.sampleDataCount == 1) {
        // The first sample overwrites the slot, so nothing from an earlier measurement gets into
        // the sum.
        slot = {KeyOf(patch), reading};
        ++m_measuringCount;
    } else {
        Accumulate(slot.data, reading);
    }
    if (patch.sampleDataCount < sampleCount) return;

    --m_measuringCount;
    m_MeasuredPatchIndices.push_back(patchIndex);
    if (sampleCount == 1) return;
    Divide(slot.data, sampleCount);
    SDKLOG_printf("Patch[%u] done. (#MeasuredPatches:%u #MeasuringPatches:%u)\n", patchIndex,
                  CountOf(m_MeasuredPatchIndices), m_measuringCount);
}

ErrorCode CBuffer::ReadDataBufferIndex(MeasuredSlot& slot, uint32_t index) const {
    const std::scoped_lock lock(m_patchMutex);
    // Without a plan the index counts readings as they arrived; with one it counts patches in the
    // order they were finished.
    const ErrorCode result = m_patchSequence.empty() ? ReadUnplannedSlot(slot, index) : ReadPlannedSlot(slot, index);
    if (result != kOk) SDKLOG_printf("Error: %s -> %d\n", "CBuffer::ReadDataBufferIndex", result);
    return result;
}

ErrorCode CBuffer::ReadUnplannedSlot(MeasuredSlot& slot, uint32_t index) const {
    // After a planned measurement the count is one of samples, which may be more than there are slots.
    if (index >= m_ReceivedDataCount || index >= PATCH_MAX) return Refuse(kErrNoSuchReading);
    if (m_lostReadings.test(index)) return Refuse(kErrPatchNotMeasured);
    slot = m_slots[index];
    return kOk;
}

ErrorCode CBuffer::ReadPlannedSlot(MeasuredSlot& slot, uint32_t index) const {
    if (index >= m_MeasuredPatchIndices.size()) return Refuse(kErrNoSuchMeasuredPatch);
    const uint16_t patchIndex = m_MeasuredPatchIndices[index];
    const JIG_PatchPosition& patch = m_record->patches[patchIndex];
    const std::optional<PatchPlace> place = ::FindPatch(*m_record, KeyOf(patch));
    // The search returns the first patch with this key, so a second patch with the same key is
    // refused here.
    if (!place || place->patch != patchIndex) return Refuse(kErrNoSuchMeasuredPatch);
    if (patch.sampleDataCount == 0) return Refuse(kErrPatchNotMeasured);

    slot = m_slots[patchIndex];
    const bool isStillASum = patch.sampleDataCount < m_record->areas[place->area].patchSampleCount;
    // Divides the caller's copy; the stored sum stays as it is. Two of three samples adding up to
    // 0.5 are given out as 0.25.
    if (isStillASum) Divide(slot.data, patch.sampleDataCount);
    return kOk;
}

uint32_t CBuffer::MeasuredPatchCount() const {
    const std::scoped_lock lock(m_patchMutex);
    return CountOf(m_MeasuredPatchIndices);
}

void CBuffer::ClearMeasuredData() {
    const std::scoped_lock lock(m_patchMutex);
    // The plan in m_patchSequence is kept, so the next planned reading belongs to its first
    // position again.
    std::fill(m_slots.All().begin(), m_slots.All().end(), MeasuredSlot());
    m_MeasuredPatchIndices.clear();
    m_ReceivedDataCount = 0;
    m_lostReadings.reset();
    m_measuringCount = 0;
    ForgetLineReadings();
}
