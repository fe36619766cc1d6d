// The result code of the image library.
#pragma once

#include <cstdint>

/// Positive codes are outcomes of the recognition, negative ones failures of the machinery. Note that 0 is a failure.
enum class AlgoResult : int32_t {
    NOT_SUPPORTED = -5,
    UNIMPLEMENTED = -4,
    OUT_OF_MEMORY = -3,
    EXCEPTION = -2,
    FAILURE = 0,
    SUCCESS = 1,
    AREA_NOT_FOUND = 4,
    INVALID_HOOK_AREA = 7,
    ANGLE_OUT_OF_RANGE = 9,
    CIS_IMAGE_NOT_SET = 10,
    CLIP_RANGE_NOT_SET = 11,
    DETECT_NO_DATA = 12,
    THERE_IS_NO_DATA = 14,
    DETECT_INVALID_SIZE = 15,
    THERE_IS_ISIS_CHART = 16,
    THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_STRIP = 17,
    THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_ISOLATION = 18,
    PAPERLINE_IS_INVALID = 19,
    QRCODE_NOT_FOUND = 20,
    FILE_WRITE_ERROR = 22,
    INVALID_PARAMETER = 23,
    ISIS_BAR_NOT_DETECTED = 25,
    INVALID_INPUT_IMAGE = 26,
    TEMPLATEMATCHING_PLURAL_FITTING_POS = 27,
    BUFFER_TOO_SMALL = 28,
    INVALID_AREA_GEOMETRY = 29,
    TM_SIZE_MISMATCH = 30,
    TM_DENSITY_MISMATCH = 31,
    CHART_MAY_BE_GRADATION = 32,
    TM_DISTORTION = 33,
    AREA_OVERLAP = 34,
    DETECT_ANGLE_FAILED = 35,
    TM_MISMATCH = 37,
};

/// The code's name, or null for a value that has none.
const char* GetAlgoResultName(AlgoResult result);
