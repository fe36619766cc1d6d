#include "core/statusnames.h"

#include <span>

#include "diagnostics/sdklog.h"
#include "zr5sdk/types.h"

namespace {

struct NamedValue {
    uint32_t value;
    const char* name;
};

#define NAMED(constant) \
    NamedValue { constant, #constant }

constexpr NamedValue kSdkStateNames[] = {
    NAMED(SDK_WAIT_NO_AUTHORITY),
    NAMED(SDK_WAIT_AUTHORITY),
    NAMED(SDK_RUN_FEED),
    NAMED(SDK_WAIT_FEED_COMPLETION),
    NAMED(SDK_RUN_CAPTURE),
    NAMED(SDK_WAIT_CAPTURE_COMPLETION),
    NAMED(SDK_RUN_PATCHRECOG),
    NAMED(SDK_WAIT_PATCHRECOG_COMPLETION),
    NAMED(SDK_RUN_MEASURE),
    NAMED(SDK_WAIT_MEASURE_COMPLETION),
    NAMED(SDK_WAIT_CANCEL_COMPLETION),
    NAMED(SDK_NOTYFY_PATCHCOUNT),
    NAMED(SDK_WAIT_ERROR_COVEROPEN),
    NAMED(SDK_WAIT_ERROR_PAPERJAM),
    NAMED(SDK_WAIT_ERROR_COMMUNICATION),
    NAMED(SDK_WAIT_ERROR_PREMEASURE),
    NAMED(SDK_WAIT_ERROR_MEASURE),
    NAMED(SDK_WAIT_ERROR_SENSOR),
    NAMED(SDK_WAIT_ERROR_CALCULATION),
    NAMED(SDK_WAIT_ERROR_CHARTTOOLONG),
    NAMED(SDK_WAIT_ERROR_MEMORY),
    NAMED(SDK_WAIT_ERROR_FATAL),
};

constexpr NamedValue kFwStatusNames[] = {
    NAMED(FWSTATUS_OK),          NAMED(FWSTATUS_JAM_ERROR),    NAMED(FWSTATUS_COVER_ERROR), NAMED(FWSTATUS_FATAL_ERROR),
    NAMED(FWSTATUS_LEVEL_ERROR), NAMED(FWSTATUS_SENSOR_ERROR), NAMED(FWSTATUS_USER_CANCEL), NAMED(FWSTATUS_COMM_ERROR),
};

constexpr NamedValue kPremeasureStatusNames[] = {
    NAMED(PREMEASURE_WAIT),           NAMED(PREMEASURE_RUN_CAPTURE),     NAMED(PREMEASURE_CAPTURE_DONE),
    NAMED(PREMEASURE_RUN_PATCHRECOG), NAMED(PREMEASURE_PATCHRECOG_DONE), NAMED(PREMEASURE_ERROR),
    NAMED(PREMEASURE_COMM_ERROR),     NAMED(PREMEASURE_CIS_OVERRUN),     NAMED(PREMEASURE_MEMORY_ERROR),
    NAMED(PREMEASURE_EXTERNAL_ERROR),
};

constexpr NamedValue kMeasureStatusNames[] = {
    NAMED(MEASURE_WAIT),       NAMED(MEASURE_RUN),          NAMED(MEASURE_ERROR),          NAMED(MEASURE_COMPLETION),
    NAMED(MEASURE_COMM_ERROR), NAMED(MEASURE_MEMORY_ERROR), NAMED(MEASURE_EXTERNAL_ERROR),
};

constexpr NamedValue kRecogModeNames[] = {
    NAMED(RECOG_AUTO), NAMED(RECOG_DEFINITION), NAMED(RECOG_COORDINATE), NAMED(RECOG_MATRIX), NAMED(RECOG_COMBINE),
};

constexpr NamedValue kPremeasureErrorNames[] = {
    NAMED(PREMEASURE_OK),
    NAMED(PREMEASURE_W_DEFDATA_DENSITY_MISMATCH),
    NAMED(PREMEASURE_E_DEFDATA_SIZE_MISMATCH),
    NAMED(PREMEASURE_E_DEFDATA_OTHER_MISMATCH),
    NAMED(PREMEASURE_E_DEFDATA_TOO_MANY_AREAS),
    NAMED(PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES),
    NAMED(PREMEASURE_E_CHARTPAPER_TOO_LONG),
    NAMED(PREMEASURE_E_INVALID_INPUT_IMAGE),
    NAMED(PREMEASURE_E_IMGPROC),
    NAMED(PREMEASURE_E_FILE_WRITE_ERROR),
    NAMED(PREMEASURE_E_OUT_OF_MEMORY),
    NAMED(PREMEASURE_E_UNEXPECTED),
};

#undef NAMED

const char* NameOf(uint32_t value, std::span<const NamedValue> table) {
    if (!SDKLOG_isOpen()) return nullptr;
    for (const NamedValue& row : table) {
        if (row.value == value) return row.name;
    }
    return nullptr;
}

}  // namespace

const char* GetSdkStateName(uint32_t status) { return NameOf(status, kSdkStateNames); }
const char* GetFwStatusName(uint32_t status) { return NameOf(status, kFwStatusNames); }
const char* GetPremeasureStatusName(uint32_t status) { return NameOf(status, kPremeasureStatusNames); }
const char* GetMeasureStatusName(uint32_t status) { return NameOf(status, kMeasureStatusNames); }
const char* GetRecogModeName(uint32_t mode) { return NameOf(mode, kRecogModeNames); }
const char* GetPremeasureErrorName(uint32_t error) { return NameOf(error, kPremeasureErrorNames); }
