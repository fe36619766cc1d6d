// The step that measures the patches. The sheet slips as it moves, so it is measured band by band: each band is
// scanned again, its patches are moved to where they lie now, and the head reads them there.
#pragma once

#include <vector>

#include "core/recognition/bandplanner.h"
#include "workflow/cworkerthread.h"

class CMeasurementThread final : public CWorkerThread {
public:
    CMeasurementThread(CQuillmarCore& core, FrameworkStatusBlock& statusBlock)
        : CWorkerThread("CMeasurementThread::thread", core, statusBlock) {}

private:
    void thread() override;
    ErrorCode Measure();
    ErrorCode AwaitSheetAtRest();
    MeasureStatus FinalStatus(ErrorCode result) const;

    // A band.
    bool PlanNextBand();
    ErrorCode MeasureBand();
    ErrorCode GetLocalImage();
    ErrorCode CorrectPatches();
    std::vector<JIG_PatchPosition> TakeNewRequests();

    // Its points.
    ErrorCode MeasureRequests(std::span<const JIG_PatchPosition> requests);
    ErrorCode SendPending();
    ErrorCode LineMeasure(std::span<JIG_LinePoint> points);
    ErrorCode MeasureChunk(std::span<JIG_LinePoint> chunk);
    ErrorCode AwaitLineEnd();
    bool IsBrokenOff(const DeviceStatusWords& unit) const;

    // Of the patch-position record.
    uint32_t m_offset = 0;
    bool m_isSequenceCorrected = false;  ///< Every patch of the sequence has all its sample positions requested.

    PlannedBand m_band;
    std::vector<uint8_t> m_bandPixels;
    bool m_isFirstBand = true;
    size_t m_takenRequestCount = 0;

    std::vector<JIG_LinePoint> m_pending;
    size_t m_sentCount = 0;
    bool m_isLastBatch = false;
    bool m_needsCalibration = true;
};
