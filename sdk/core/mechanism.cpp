// The core's operations on the carriage, the sheet and the CIS.

#include "core/cquillmarcore.h"
#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"

namespace {

/// The first byte of the serial number of the units that do not mirror their lines.
constexpr uint8_t kUnmirroredSeries = 0x99;

}  // namespace

ErrorCode CQuillmarCore::GoHomeSensor() { return Exchange(CBaseCommand_0x0100(), not_connected::kGoHome); }

ErrorCode CQuillmarCore::ControlSheet(uint32_t mode) {
    return Exchange(CBaseCommand_0x0101(mode), not_connected::kControlSheet);
}

ErrorCode CQuillmarCore::MovePositionPixel(const JIG_PixelMove& move) {
    return Exchange(CBaseCommand_0x0102(move), not_connected::kMovePosition);
}

ErrorCode CQuillmarCore::DrivePulse(const JIG_PulseDrive& drive) {
    return Exchange(CBaseCommand_0x0103(drive), not_connected::kDrivePulse);
}

ErrorCode CQuillmarCore::GetPostion(JIG_Position& position) {
    return Query(CBaseCommand_0x0104(position.selector), not_connected::kPosition, position);
}

ErrorCode CQuillmarCore::StartCapture(const JIG_Capture& capture, LineOrder order) {
    constexpr const char* kName = "CQuillmarCore::StartCapture";
    Log_printf_("%s {\n", kName);
    if (IsConnected()) {
        if (order == LineOrder::AskTheUnit) {
            JIG_FactoryData factory{};
            const bool isUnmirrored =
                AccessFactoryData(factory, AccessMode::Read) == kOk && factory.serialNumber[0] == kUnmirroredSeries;
            m_pBuffer->SetPixelOrder(isUnmirrored ? PixelOrder::Straight : PixelOrder::Mirrored);
        }
        const SheetLock lock = LockSheet();
        m_pBuffer->ClearImageBuffer();
        if (capture.mode == JIG_CAPTURE_WHOLE_SHEET) ForgetSheet();
    }
    const ErrorCode result = Exchange(CBaseCommand_0x0105(capture), not_connected::kCapture);
    Log_printf_("} %s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarCore::StartPositionCalibration(const JIG_PositionCalibration& calibration) {
    if (IsConnected()) {
        const SheetLock lock = LockSheet();  // a recognition or a clipping may be reading the scan
        m_pBuffer->ClearImageBuffer();
    }
    return Exchange(CBaseCommand_0x0107(calibration), not_connected::kPositionCalibration);
}

ErrorCode CQuillmarCore::GetWhiteReference(JIG_WhiteReference& white) {
    return Query(CBaseCommand_0x0108(), not_connected::kWhiteReference, white);
}

ErrorCode CQuillmarCore::GetDirtData(JIG_DirtData& dirt) {
    return Query(CBaseCommand_0x0109(), not_connected::kDirtData, dirt);
}

ErrorCode CQuillmarCore::PollingStatus(Mecha expected, MechaWait wait, std::chrono::seconds limit) {
    const bool waitsWhile = wait == MechaWait::While;
    for (std::chrono::milliseconds elapsed = kPollingStep;; elapsed += kPollingStep) {
        platform::SleepFor(kPollingStep);
        if (elapsed >= limit || IsLinkLost()) {
            SDKLOG_printf("PollingStatus time out!!!\n");
            return waitsWhile ? kErrStatusDidNotEnd : kErrStatusDidNotCome;
        }
        const bool isExpected = m_pBuffer->GetStatusWords().mecha == expected;
        if (waitsWhile ? !isExpected : isExpected) return kOk;
    }
}
