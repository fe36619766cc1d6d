// The errors of the core's recognition, one for each place of failure.
#pragma once

#include "diagnostics/algoresult.h"
#include "protocol/errorcode.h"

constexpr ErrorCode kErrInvalidArgument = 1001;

/// The three numbers of an exception barrier.
struct ExceptionErrors {
    ErrorCode outOfMemory;
    ErrorCode openCv;
    ErrorCode other;
};

// The scan and its QR code.
constexpr ErrorCode kErrNoExtractor = 2113;
constexpr ErrorCode kErrScanRefused = 2114;
constexpr ErrorCode kErrNoQrCode = 2144;
constexpr ErrorCode kErrQrImageNotWritten = 2145;

// The pre-measurement.
constexpr ErrorCode kErrPremeasureScanRefused = 2057;
constexpr ErrorCode kErrPremeasureDetection = 2058;
constexpr ErrorCode kErrPremeasurePaperSize = 2059;
constexpr ErrorCode kErrPremeasureNoExtractor = 2061;
constexpr ErrorCode kErrPremeasureOutOfMemory = 2111;

/// The error for a scan that the extractor refused: one in which it sees no paper has an error of its own.
constexpr ErrorCode RefusedScanError(AlgoResult intake, ErrorCode refused) {
    return intake == AlgoResult::PAPERLINE_IS_INVALID ? kErrPremeasurePaperSize : refused;
}

// The recognition and its modes.
constexpr ErrorCode kErrPreviousMatchingFailed = 2124;
constexpr ErrorCode kErrNoPseudoImage = 2134;

constexpr ErrorCode kErrAlignmentNotStarted = 2117;
constexpr ErrorCode kErrColourReferenceRefused = 2118;
constexpr ErrorCode kErrAlignmentFailed = 2119;
constexpr ErrorCode kErrNoMaskedScan = 2120;
constexpr ErrorCode kErrGreyReferenceRefused = 2132;
constexpr ErrorCode kErrAlignedListsRefused = 2149;
constexpr ErrorCode kErrKeptListsRefused = 2150;
constexpr ExceptionErrors kTemplateMatchingErrors = {2129, 2130, 2131};

constexpr ErrorCode kErrAutoOutOfMemory = 2123;
constexpr ErrorCode kErrAutoDetection = 2128;
constexpr ErrorCode kErrTrimmedListsRefused = 2147;
constexpr ErrorCode kErrReorderedListsRefused = 2148;
constexpr ExceptionErrors kAutoRecognitionErrors = {2126, 2127, 2128};

constexpr ErrorCode kErrMatrixOutOfMemory = 2135;
constexpr ErrorCode kErrMatrixDetection = 2138;
constexpr ExceptionErrors kMatrixRecognitionErrors = {2136, 2137, 2138};

constexpr ErrorCode kErrNoSheetGeometry = 2139;
constexpr ErrorCode kErrPlacedListsRefused = 2143;
constexpr ExceptionErrors kCoordinateMatchingErrors = {2140, 2141, 2142};

// Clipping.
constexpr ErrorCode kErrClippingDetection = 2062;
constexpr ErrorCode kErrNoChartInClip = 2087;  ///< Not given by this library; a host reads it as no chart found.
constexpr ErrorCode kErrClipNotMasked = 2088;
constexpr ErrorCode kErrNothingInClip = 2089;
constexpr ErrorCode kErrClippingOutOfMemory = 2109;
constexpr ExceptionErrors kClippingErrors = {kErrClippingOutOfMemory, kErrClippingDetection, kErrClippingDetection};

// Matching a definition by its image and rectangles.
constexpr ErrorCode kErrDegenerateClipRect = 2091;
constexpr ErrorCode kErrNoAlignmentObject = 2092;
constexpr ErrorCode kErrReferenceNotStarted = 2096;
constexpr ErrorCode kErrReferenceImageRefused = 2104;
constexpr ErrorCode kErrReferenceNotAligned = 2105;
constexpr ErrorCode kErrReferenceNotMasked = 2106;
constexpr ErrorCode kErrReferenceDetection = 2107;
constexpr ErrorCode kErrNothingInReference = 2108;
constexpr ErrorCode kErrReferenceOutOfMemory = 2110;
constexpr ExceptionErrors kChartMatchingErrors = {2084, 2085, 2086};

// The results for the host.
constexpr ErrorCode kErrNoRoomForMeasurePoints = 2055;
constexpr ErrorCode kErrNoChartPaperImage = 2093;
constexpr ErrorCode kErrNoRoomForChartImage = 2133;

// The measurement.
constexpr ErrorCode kErrDefinitionNotStored = 2083;
constexpr ErrorCode kErrPatchOutsideMargins = 2095;
constexpr ErrorCode kErrNoMatchedChart = 2097;
constexpr ErrorCode kErrBandCorrection = 2060;
constexpr ErrorCode kErrBandOutOfMemory = 2112;
