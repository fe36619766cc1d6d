// The errors of the data store.
#pragma once

#include "protocol/errorcode.h"

// The whole image.
constexpr ErrorCode kErrImageBufferTooSmall = 6001;
constexpr ErrorCode kErrImageEmpty = 6002;
constexpr ErrorCode kErrLineOutOfRange = 6004;
constexpr ErrorCode kErrImageOverflow = 6018;

// A section of it.
constexpr ErrorCode kErrSectionOverflow = 6007;
constexpr ErrorCode kErrSectionEmpty = 6008;
constexpr ErrorCode kErrSectionBufferTooSmall = 6009;
constexpr ErrorCode kErrSectionStartMissing = 6010;
constexpr ErrorCode kErrSectionEndMissing = 6011;
constexpr ErrorCode kErrSectionHasNoChart = 6012;  ///< Not given by this library; a host reads it as no chart found.
constexpr ErrorCode kErrSectionOutOfRange = 6017;
constexpr ErrorCode kErrSectionLineMissing = 6020;  ///< A line between its first and its last never came.

// Measured data.
constexpr ErrorCode kErrNoSuchReading = 6005;
constexpr ErrorCode kErrTooManyReadings = 6013;
constexpr ErrorCode kErrReadingNotRequested = 6014;
constexpr ErrorCode kErrNoSuchMeasuredPatch = 6015;
constexpr ErrorCode kErrPatchNotMeasured = 6016;
/// A line measurement gave fewer or more readings than points, or one that no surface can give.
constexpr ErrorCode kErrReadingsOutOfStep = 6019;
constexpr ErrorCode kErrImpossibleReading = 6021;  ///< A reading that no surface can give.
