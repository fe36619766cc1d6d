/*
 * Forms the barrier between throwing code and callers that expect a result code. CatchExceptions
 * runs the operation and passes what it catches to the matching ExceptionHandler, which picks the
 * code. Report then writes the description to the standard error and the log, and hands the code
 * back.
 */
#include "diagnostics/exceptionhandler.h"

#include <cstdio>
#include <new>

#include "diagnostics/errnonote.h"
#include "diagnostics/log.h"
#include "diagnostics/memoryreport.h"
#include "platform/process.h"

namespace {

// Serves both handlers: the type of `exception` selects the DescribeException overload. The result
// is settled beforehand, so a report cut short does not alter it.
template <typename Exception>
AlgoResult Report(const Exception& exception, const char* where, AlgoResult result) noexcept {
    const ErrnoKeeper errnoKeeper;
    try {
        // Read before the output and the allocations below, which could overwrite it.
        const uint32_t systemError = platform::LastSystemError();
        const std::string text = DescribeException(exception, where);
        // The text goes out unformatted here and in the log, since an exception's message may
        // contain percent signs.
        std::fputs(text.c_str(), stderr);
        Log_puts_(text.c_str());
        Log_printf_("WinAPI GetLastError -> %u (0x%08X)\n", systemError, systemError);
        Log_memoryInfo_("ExceptionHandler");
        Log_printf_("%s(%s) -> %s\n\n", "ExceptionHandler", where, GetAlgoResultName(result));
        // Does not wait for the log's flush interval, so the report is handed over even if the
        // process ends soon after.
        Log_flush_();
    } catch (const std::bad_alloc&) {
        // There is no memory left even for the report; the result still reaches the caller.
    }
    return result;
}

AlgoResult ResultOfOpenCvError(int code) {
    switch (code) {
        case cv::Error::StsBadArg: return AlgoResult::INVALID_PARAMETER;
        case cv::Error::StsNoMem: return AlgoResult::OUT_OF_MEMORY;
        default: return AlgoResult::EXCEPTION;
    }
}

}  // namespace

AlgoResult ExceptionHandler(const std::exception* exception, const char* where) noexcept {
    // The null test must come first, as typeid of a dereferenced null pointer throws. The
    // comparison is exact: a class derived from std::bad_alloc, such as std::bad_array_new_length,
    // gives EXCEPTION.
    const bool isOutOfMemory = exception != nullptr && typeid(*exception) == typeid(std::bad_alloc);
    return Report(exception, where, isOutOfMemory ? AlgoResult::OUT_OF_MEMORY : AlgoResult::EXCEPTION);
}

AlgoResult ExceptionHandler(const cv::Exception& exception, const char* where) noexcept {
    return Report(exception, where, ResultOfOpenCvError(exception.code));
}

std::string DescribeException(const std::exception* exception, const char* where) {
    const std::string opening = Format("\n########## Exception!! ##########\nIn:%s\nType: ", where);
    if (exception == nullptr) return opening + "other\n";
    // typeid looks through the reference to the dynamic type, so a std::runtime_error is reported
    // under its own name and not as std::exception.
    return opening + Format("\"%s\"\nWhat: %s\n", platform::TypeName(typeid(*exception)).c_str(), exception->what());
}

std::string DescribeException(const cv::Exception& exception, const char* where) {
    return Format("\n########## OpenCV Exception!! ##########\nIn: %s\nType: \"%s\"\nCode: %d\nWhat: %s\n", where,
                  platform::TypeName(typeid(exception)).c_str(), exception.code, exception.what());
}

AlgoResult CatchExceptions(const char* where, const std::function<AlgoResult()>& operation) {
    // cv::Exception derives from std::exception, so its handler has to stand first; otherwise its
    // error code would be lost and a bad argument would come back as EXCEPTION. An empty
    // `operation` throws std::bad_function_call and ends up here as well.
    try {
        return operation();
    } catch (const cv::Exception& exception) {
        return ExceptionHandler(exception, where);
    } catch (const std::exception& exception) {
        return ExceptionHandler(&exception, where);
    } catch (...) {
        return ExceptionHandler(nullptr, where);
    }
}
