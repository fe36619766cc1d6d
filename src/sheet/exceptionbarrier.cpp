#include "sheet/exceptionbarrier.h"

#include "diagnostics/exceptionhandler.h"
#include "platform/process.h"

AlgoResult ExceptionBarrier::Run(const char* where, const std::function<AlgoResult()>& body) {
    AlgoResult result;
    try {
        result = body();
    } catch (const cv::Exception& exception) {
        result = ExceptionHandler(exception, where);
        RecordException(&exception, exception.code);
    } catch (const std::exception& exception) {
        result = ExceptionHandler(&exception, where);
        RecordException(&exception, 0);
    } catch (...) {
        result = ExceptionHandler(nullptr, where);
        RecordException(nullptr, 0);
    }
    return result;
}

void ExceptionBarrier::Clear() {
    lastFailure_ = {};
    platform::ClearLastSystemError();
}

void ExceptionBarrier::RecordException(const std::exception* exception, int cvErrorCode) {
    lastFailure_ = {{}, {}, cvErrorCode, platform::LastSystemError()};
    if (exception == nullptr) return;
    try {
        lastFailure_.exceptionType = platform::TypeName(typeid(*exception));
        lastFailure_.exceptionWhat = exception->what();
    } catch (const std::bad_alloc&) {
        // Out of memory, the record goes without its texts; the barrier must hold.
    }
}
