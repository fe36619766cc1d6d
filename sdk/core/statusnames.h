// The states that the workflow's threads pass each other, and the names of states and modes in the SDK log.
#pragma once

#include <cstdint>

/// The workflow thread's verdict on the base unit.
enum FwStatus : uint32_t {
    FWSTATUS_OK = 0,
    FWSTATUS_JAM_ERROR = 1,
    FWSTATUS_COVER_ERROR = 2,
    FWSTATUS_FATAL_ERROR = 3,
    FWSTATUS_LEVEL_ERROR = 4,
    FWSTATUS_SENSOR_ERROR = 5,
    FWSTATUS_USER_CANCEL = 6,
    FWSTATUS_COMM_ERROR = 7,
};

/// How far the capture and the recognition of a sheet have come.
enum PremeasureStatus : uint32_t {
    PREMEASURE_WAIT = 0,
    PREMEASURE_RUN_CAPTURE = 1,
    PREMEASURE_CAPTURE_DONE = 2,
    PREMEASURE_RUN_PATCHRECOG = 3,
    PREMEASURE_PATCHRECOG_DONE = 4,
    PREMEASURE_ERROR = 5,
    PREMEASURE_COMM_ERROR = 7,
    PREMEASURE_CIS_OVERRUN = 8,
    PREMEASURE_MEMORY_ERROR = 9,
    PREMEASURE_EXTERNAL_ERROR = 10,
};

/// How far its measurement has come.
enum MeasureStatus : uint32_t {
    MEASURE_WAIT = 0,
    MEASURE_RUN = 1,
    MEASURE_ERROR = 2,
    MEASURE_COMPLETION = 3,
    MEASURE_COMM_ERROR = 4,
    MEASURE_MEMORY_ERROR = 5,
    MEASURE_EXTERNAL_ERROR = 6,
};

// Each is null for a value without a name, and while the SDK log is closed.
const char* GetSdkStateName(uint32_t status);
const char* GetFwStatusName(uint32_t status);
const char* GetPremeasureStatusName(uint32_t status);
const char* GetMeasureStatusName(uint32_t status);
const char* GetRecogModeName(uint32_t mode);
const char* GetPremeasureErrorName(uint32_t error);
