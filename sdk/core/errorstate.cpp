// How the core reports exceptions, and remembers why a capture or a recognition failed.

#include <cstdio>

#include "core/cquillmarcore.h"
#include "diagnostics/errnonote.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/sdklog.h"
#include "platform/process.h"

namespace {

template <typename Exception>
void Report(const Exception& exception, const char* where) noexcept {
    const ErrnoKeeper errnoKeeper;
    try {
        const uint32_t systemError = platform::LastSystemError();
        const std::string text = DescribeException(exception, where);
        std::fputs(text.c_str(), stderr);
        SDKLOG_printf("%s", text.c_str());
        platform::WriteToDebugger(text);
        SDKLOG_printf("WinAPI GetLastError -> %u (0x%08X)\n", systemError, systemError);
        SDKLOG_memoryInfo("CQuillmarCore::ExceptionHandler");
    } catch (const std::bad_alloc&) {
        // With no memory for the report, the caller's error code has to do.
    }
}

ZR5_PremeasureError KindOf(AlgoResult code, ZR5_PremeasureError defaultKind) {
    switch (code) {
        case AlgoResult::OUT_OF_MEMORY: return PREMEASURE_E_OUT_OF_MEMORY;
        case AlgoResult::EXCEPTION:
        case AlgoResult::INVALID_PARAMETER: return PREMEASURE_E_UNEXPECTED;
        case AlgoResult::FILE_WRITE_ERROR: return PREMEASURE_E_FILE_WRITE_ERROR;
        case AlgoResult::INVALID_INPUT_IMAGE: return PREMEASURE_E_INVALID_INPUT_IMAGE;
        case AlgoResult::TM_SIZE_MISMATCH: return PREMEASURE_E_DEFDATA_SIZE_MISMATCH;
        case AlgoResult::TM_DENSITY_MISMATCH: return PREMEASURE_W_DEFDATA_DENSITY_MISMATCH;
        case AlgoResult::TM_DISTORTION:
        case AlgoResult::TM_MISMATCH: return PREMEASURE_E_DEFDATA_OTHER_MISMATCH;
        default: return defaultKind;
    }
}

void LogSystemErrorText(int sysErrorNo) {
    if (sysErrorNo > 0 && SDKLOG_isOpen()) SDKLOG_printf("(%s)", platform::SystemErrorText(sysErrorNo).c_str());
}

}  // namespace

void CQuillmarCore::ExceptionHandler(const std::exception* exception, const char* where) noexcept {
    Report(exception, where);
}

void CQuillmarCore::ExceptionHandler(const cv::Exception& exception, const char* where) noexcept {
    Report(exception, where);
}

void CQuillmarCore::SetPremeasurementError(AlgoResult code, ZR5_PremeasureError defaultKind, int sysErrorNo,
                                           const char* text, SourceLocation where) {
    const auto currentErrno = static_cast<int>(platform::LastSystemError());
    if (text == nullptr) text = "";
    const std::scoped_lock lock(m_errorMutex);
    PremeasurementError& error = m_premeasurementError;
    SDKLOG_printf("%s %u: SetPremeasurementError:(%s %s \"%s\" errno_:%d errno:%d)\n", where.file, where.line,
                  GetAlgoResultName(code), GetPremeasureErrorName(defaultKind), text, sysErrorNo, error.sysErrorNo);

    if (error.kind == PREMEASURE_OK && code != AlgoResult::SUCCESS)
        error = {KindOf(code, defaultKind), sysErrorNo < 0 ? currentErrno : sysErrorNo, text};

    SDKLOG_printf("  -> %s \"%s\" errno:%d", GetPremeasureErrorName(error.kind), error.text.c_str(), error.sysErrorNo);
    LogSystemErrorText(error.sysErrorNo);
    SDKLOG_printf("\n");
}

void CQuillmarCore::ClearPremeasurementError(SourceLocation where) {
    const std::scoped_lock lock(m_errorMutex);
    m_premeasurementError = {};
    SDKLOG_printf("%s %u: SetPremeasurementError(clear)\n", where.file, where.line);
}

ZR5_PremeasureError CQuillmarCore::GetPremeasurementError(int32_t* pSysErrorNo, const char** pErrorString) const {
    const std::scoped_lock lock(m_errorMutex);
    const PremeasurementError& error = m_premeasurementError;
    if (pSysErrorNo != nullptr) *pSysErrorNo = error.sysErrorNo;
    if (pErrorString != nullptr) *pErrorString = error.text.c_str();

    SDKLOG_printf("%s(pSysErrorNo:%p pErrorString:%p)\n", "CQuillmarCore::GetPremeasurementError",
                  static_cast<void*>(pSysErrorNo), static_cast<void*>(pErrorString));
    SDKLOG_printf("  -> %s (string:\"%s\" errno:%d", GetPremeasureErrorName(error.kind), error.text.c_str(),
                  error.sysErrorNo);
    LogSystemErrorText(error.sysErrorNo);
    SDKLOG_printf(")\n");
    return error.kind;
}

ZR5_PremeasureError CQuillmarCore::PremeasureErrorCode() const {
    const std::scoped_lock lock(m_errorMutex);
    return m_premeasurementError.kind;
}
