// Keeps exceptions inside the image library: they are reported, remembered and turned into result codes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "diagnostics/algoresult.h"

struct FailureRecord {
    std::string exceptionType;  ///< Empty, like the message, for an exception of no known type.
    std::string exceptionWhat;
    int cvErrorCode = 0;  ///< 0 unless OpenCV threw it.
    uint32_t systemError = 0;
};

class ExceptionBarrier {
public:
    /// The result of `body`, or that for the exception which left it. `where` names the operation in the report.
    AlgoResult Run(const char* where, const std::function<AlgoResult()>& body);

    const FailureRecord& LastFailure() const { return lastFailure_; }

    /// Forgets the last failure and the system's last error.
    void Clear();

private:
    /// Records the exception that is being handled.
    void RecordException();

    FailureRecord lastFailure_;
};
