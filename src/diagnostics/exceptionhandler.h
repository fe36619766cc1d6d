// How an exception barrier turns what it caught into a report and a result code.
#pragma once

#include <exception>
#include <functional>
#include <opencv2/core.hpp>
#include <string>

#include "diagnostics/algoresult.h"

/// Reports an exception caught in the operation `where` to the standard error stream and the log. `exception` is null
/// for one of no known type. Returns OUT_OF_MEMORY for std::bad_alloc, else EXCEPTION.
AlgoResult ExceptionHandler(const std::exception* exception, const char* where) noexcept;

/// The same for OpenCV's exceptions; one for a bad argument gives INVALID_PARAMETER.
AlgoResult ExceptionHandler(const cv::Exception& exception, const char* where) noexcept;

/// The text of the two reports.
std::string DescribeException(const std::exception* exception, const char* where);
std::string DescribeException(const cv::Exception& exception, const char* where);

/// An exception barrier: the result of `operation`, or the handler's code for what it throws.
AlgoResult CatchExceptions(const char* where, const std::function<AlgoResult()>& operation);
