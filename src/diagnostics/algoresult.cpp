/*
 * Turns result codes into the text that the log scopes and the exception handler print. The names
 * are spelled out by hand, so an enumerator that is added or renamed in the header has to be
 * changed here too.
 */
#include "diagnostics/algoresult.h"

// The strings are literals, so the pointer stays valid for the whole run and no caller frees it.
const char* GetAlgoResultName(AlgoResult result) {
    using enum AlgoResult;
    // There is no default label, which lets a compiler that checks switches over enums point out
    // an enumerator without a case.
    switch (result) {
        case NOT_SUPPORTED: return "NOT_SUPPORTED";
        case UNIMPLEMENTED: return "UNIMPLEMENTED";
        case OUT_OF_MEMORY: return "OUT_OF_MEMORY";
        case EXCEPTION: return "EXCEPTION";
        case FAILURE: return "FAILURE";
        case SUCCESS: return "SUCCESS";
        case AREA_NOT_FOUND: return "AREA_NOT_FOUND";
        case INVALID_HOOK_AREA: return "INVALID_HOOK_AREA";
        case ANGLE_OUT_OF_RANGE: return "ANGLE_OUT_OF_RANGE";
        case CIS_IMAGE_NOT_SET: return "CIS_IMAGE_NOT_SET";
        case CLIP_RANGE_NOT_SET: return "CLIP_RANGE_NOT_SET";
        case DETECT_NO_DATA: return "DETECT_NO_DATA";
        case THERE_IS_NO_DATA: return "THERE_IS_NO_DATA";
        case DETECT_INVALID_SIZE: return "DETECT_INVALID_SIZE";
        case THERE_IS_ISIS_CHART: return "THERE_IS_ISIS_CHART";
        case THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_STRIP: return "THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_STRIP";
        case THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_ISOLATION: return "THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_ISOLATION";
        case PAPERLINE_IS_INVALID: return "PAPERLINE_IS_INVALID";
        case QRCODE_NOT_FOUND: return "QRCODE_NOT_FOUND";
        case FILE_WRITE_ERROR: return "FILE_WRITE_ERROR";
        case INVALID_PARAMETER: return "INVALID_PARAMETER";
        case ISIS_BAR_NOT_DETECTED: return "ISIS_BAR_NOT_DETECTED";
        case INVALID_INPUT_IMAGE: return "INVALID_INPUT_IMAGE";
        case TEMPLATEMATCHING_PLURAL_FITTING_POS: return "TEMPLATEMATCHING_PLURAL_FITTING_POS";
        case BUFFER_TOO_SMALL: return "BUFFER_TOO_SMALL";
        case INVALID_AREA_GEOMETRY: return "INVALID_AREA_GEOMETRY";
        case TM_SIZE_MISMATCH: return "TM_SIZE_MISMATCH";
        case TM_DENSITY_MISMATCH: return "TM_DENSITY_MISMATCH";
        case CHART_MAY_BE_GRADATION: return "CHART_MAY_BE_GRADATION";
        case TM_DISTORTION: return "TM_DISTORTION";
        case AREA_OVERLAP: return "AREA_OVERLAP";
        case DETECT_ANGLE_FAILED: return "DETECT_ANGLE_FAILED";
        case TM_MISMATCH: return "TM_MISMATCH";
    }
    // Reached by numbers that the enum skips, such as 2, 3 or 36. With its fixed underlying type,
    // AlgoResult can hold any int32_t, so a converted integer may well be one of them.
    return nullptr;
}
