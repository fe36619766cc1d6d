// How the workflow ends a sheet: what the unit is told, and in which status the host finds it.

#include <optional>

#include "diagnostics/sdklog.h"
#include "workflow/apperrors.h"
#include "workflow/cframeworkthread.h"

namespace {

constexpr std::chrono::seconds kMotionLimit{30};

void LogEnding(int block, FwStatus verdict) {
    SDKLOG_printf("Result block %d statusCheck=%s\n", block, GetFwStatusName(verdict));
}

void LogEnding(int block, SDKStatus finishStatus) {
    SDKLOG_printf("Result block %d finishStatus=%s\n", block, GetSdkStateName(finishStatus));
}

void LogOtherEnding(std::optional<SDKStatus> finishStatus) {
    SDKLOG_printf("Other block finishStatus=%s\n", GetSdkStateName(finishStatus.value_or(SDKStatus())));
}

/// The statuses, 201 to 206, with which a worker gives up a sheet that the unit can still bring to rest.
bool IsWorkerFailure(SDKStatus status) {
    return status >= SDK_WAIT_ERROR_PREMEASURE && status <= SDK_WAIT_ERROR_MEMORY;
}

SDKStatus StatusOfHalt(FwStatus verdict) {
    if (verdict == FWSTATUS_JAM_ERROR) return SDK_WAIT_ERROR_PAPERJAM;
    return verdict == FWSTATUS_COVER_ERROR ? SDK_WAIT_ERROR_COVEROPEN : SDK_WAIT_ERROR_FATAL;
}

}  // namespace

ErrorCode CFrameworkThread::EndSheet(const Sheet& sheet) {
    if (m_thread.IsStopping()) {
        LogOtherEnding(sheet.finishStatus);
        return sheet.displayResult;
    }
    if (sheet.verdict != FWSTATUS_OK) return EndByVerdict(sheet.verdict);

    switch (const SDKStatus status = *sheet.finishStatus) {
        case SDK_WAIT_MEASURE_COMPLETION:
            LogEnding(7, status);
            ParkMechanics();
            waitingExitCall(status);
            return sheet.displayResult;
        case SDK_WAIT_ERROR_COMMUNICATION:
            LogEnding(6, status);
            EndWithLostLink();
            return kErrSheetWorkerLostLink;
        default:
            if (!IsWorkerFailure(status)) {
                LogOtherEnding(status);
                return sheet.displayResult;
            }
            LogEnding(5, status);
            BreakOff(status);
            return kErrSheetWorkerFailed;
    }
}

ErrorCode CFrameworkThread::EndByVerdict(FwStatus verdict) {
    switch (verdict) {
        case FWSTATUS_COMM_ERROR:
            LogEnding(2, verdict);
            EndWithLostLink();
            return kErrSheetLinkLost;
        case FWSTATUS_SENSOR_ERROR:
        case FWSTATUS_USER_CANCEL:
            LogEnding(3, verdict);
            BreakOff(verdict == FWSTATUS_SENSOR_ERROR ? SDK_WAIT_ERROR_SENSOR : SDK_WAIT_CANCEL_COMPLETION);
            return kErrSheetStopped;
        case FWSTATUS_LEVEL_ERROR: SDKLOG_printf("Result block 4 Job ID Switch\n"); return kErrSheetJobSwitched;
        default:
            LogEnding(1, verdict);
            m_pCore->StopLineMeasurement();
            waitingExitCall(StatusOfHalt(verdict));
            return kErrSheetHalted;
    }
}

/// Ends a sheet early in a unit that can still move.
void CFrameworkThread::BreakOff(SDKStatus status) {
    m_pCore->StopLineMeasurement();
    // A unit that is ready has no sheet that could come to rest.
    if (!UnitStatus().IsReady()) m_pCore->PollingStatus(Mecha::SheetInPlace, MechaWait::Until, kMotionLimit);
    ParkMechanics();
    waitingExitCall(status);
}

void CFrameworkThread::ParkMechanics() {
    if (m_pCore->GoHomeSensor() == kOk) m_pCore->PollingStatus(Mecha::Homing, MechaWait::While, kMotionLimit);
    m_pCore->ControlSheet(kEjectSheet);
}
