/*
 * Lets an operation run so that an exception leaving it is first written to the failure record and
 * then rethrown to CatchExceptions, which turns it into the result.
 */
#include "sheet/exceptionbarrier.h"

#include "diagnostics/exceptionhandler.h"
#include "platform/process.h"

AlgoResult ExceptionBarrier::Run(const char* where, const std::function<AlgoResult()>& body) {
    return CatchExceptions(where, [&] {
        try {
            return body();
        } catch (...) {
            RecordException();
            throw;
        }
    });
}

void ExceptionBarrier::Clear() {
    lastFailure_ = {};
    platform::ClearLastSystemError();
}

void ExceptionBarrier::RecordException() {
    // Assigns the whole record, so nothing of an earlier failure remains, and fetches the system
    // error before the calls below can change it.
    lastFailure_ = {{}, {}, 0, platform::LastSystemError()};
    try {
        // Rethrows the exception in flight to learn its type. Outside a catch block there is none,
        // and this would end the program.
        throw;
    } catch (const std::exception& exception) {
        if (const auto* cvException = dynamic_cast<const cv::Exception*>(&exception)) {
            lastFailure_.cvErrorCode = cvException->code;
        }
        lastFailure_.exceptionType = platform::TypeName(typeid(exception));
        lastFailure_.exceptionWhat = exception.what();
    } catch (...) {
        // An exception of no known type has nothing to tell.
    }
}
