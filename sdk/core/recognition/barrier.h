// The exception barrier of the core's recognition operations.
#pragma once

#include <functional>

#include "core/recognition/recognitionerrors.h"

/// The result of `operation`. What it throws is reported under the name `where` and becomes one of `errors`.
ErrorCode RunBehindBarrier(const char* where, const ExceptionErrors& errors,
                           const std::function<ErrorCode()>& operation);
