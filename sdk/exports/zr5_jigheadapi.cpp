// The factory and service functions for the sensor head.

#include <algorithm>
#include <array>

#include "jigcall.h"
#include "store/impossiblereading.h"
#include "workflow/ctilesequence.h"

namespace {

/// Runs `command`, which also receives the head's own result, and turns a refusal into the code `refused`.
template <typename Command>
ErrorCode WithHead(const char* name, ErrorCode refused, const Command& command) {
    uint8_t result = 0;
    const ErrorCode error = WithCore(name, [&](CQuillmarCore& core) { return command(core, result); });
    return result != 0 ? refused : error;
}

}  // namespace

uint32_t JIG_Sensor_GetStatus(uint8_t* result, JIG_SensorStatus* status) {
    if (!AreGiven(result, status)) return missing::kSensorStatus;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_GetStatus(*result, *status); });
}

uint32_t JIG_Sensor_DoCalibration(uint8_t* result, uint8_t kind) {
    if (!AreGiven(result)) return missing::kSensorCalibration;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_DoCalibration(*result, kind); });
}

uint32_t JIG_Sensor_StartMeasure(uint8_t* result, const uint8_t* kind, const uint16_t* count) {
    if (!AreGiven(result, kind, count)) return missing::kSensorStart;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_StartMeasure(*result, *kind, *count); });
}

uint32_t JIG_Sensor_GetMeasureData(uint8_t* result, float record[ZR5_RECORD_LENGTH]) {
    if (!AreGiven(result, record)) return missing::kSensorMeasureData;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        std::array<float, ZR5_RECORD_LENGTH> reading{};
        if (const ErrorCode error = core.Sensor_GetMeasureData(*result, reading)) return error;
        // Judged as a measurement judges it, which takes it for a lost one.
        if (IsImpossibleReading(reading)) return kErrImpossibleReading;
        std::ranges::copy(reading, record);
        return kOk;
    });
}

uint32_t JIG_Sensor_PositionCalibration(uint8_t* result, JIG_SensorPositionCalibration* request) {
    if (!AreGiven(result, request)) return missing::kSensorSamples;
    if (request->mode != CSensorCommand0x04::kFirstPageMode) return kErrNotTheSampleMode;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_PositionCalibration(*result, *request); });
}

uint32_t JIG_Sensor_GetRawData(uint8_t* result, const JIG_SensorRawData* request) {
    if (!AreGiven(result, request)) return missing::kSensorRawData;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_GetRawData(*result, *request); });
}

uint32_t JIG_Sensor_GetLogData(uint8_t* result, const JIG_SensorLogData* request) {
    if (!AreGiven(result, request)) return missing::kSensorLog;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_GetLogData(*result, *request); });
}

uint32_t JIG_Sensor_GetUniqueValue(uint8_t* result, JIG_SensorUniqueValue* unique) {
    if (!AreGiven(result, unique)) return missing::kSensorUniqueValue;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_GetUniqueValue(*result, *unique); });
}

uint32_t JIG_Sensor_UpdateProgram(uint8_t* result, const uint8_t* program, uint32_t size) {
    if (!AreGiven(result, program) || size == 0) return missing::kSensorProgram;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.Sensor_UpdateProgram(*result, {program, size}); });
}

uint32_t JIG_Sensor_GetFactoryData(JIG_SensorFactoryData* data) {
    if (!AreGiven(data)) return missing::kSensorFactoryDataOut;
    return WithHead(__func__, head_refused::kFactoryDataRead, [&](CQuillmarCore& core, uint8_t& result) {
        return core.Sensor_FactoryData(result, *data, AccessMode::Read);
    });
}

uint32_t JIG_Sensor_SetFactoryData(const JIG_SensorFactoryData* data) {
    if (!AreGiven(data)) return missing::kSensorFactoryDataIn;
    return WithHead(__func__, head_refused::kFactoryDataWrite, [&](CQuillmarCore& core, uint8_t& result) {
        const auto copy = std::make_unique<JIG_SensorFactoryData>(*data);
        return core.Sensor_FactoryData(result, *copy, AccessMode::Write);
    });
}

uint32_t JIG_Sensor_ReadWriteSupportData(char* text, uint32_t mode) {
    return WithHead(__func__, head_refused::kSupportData, [&](CQuillmarCore& core, uint8_t& result) {
        return core.Sensor_SupportData(result, text, SupportDataMode{mode});
    });
}

uint32_t JIG_Sensor_DeleteSupportData(const char* /*unused*/) {
    return WithHead(__func__, head_refused::kSupportData, [](CQuillmarCore& core, uint8_t& result) {
        return core.Sensor_SupportData(result, nullptr, SupportDataMode::Delete);
    });
}

uint32_t JIG_Sensor_ControlFirstMeasurementDay(const uint32_t* date, uint32_t mode) {
    if (FirstDayMode{mode} == FirstDayMode::Write && !AreGiven(date)) return kErrInvalidArgument;
    return WithHead(__func__, head_refused::kFirstMeasurementDay, [&](CQuillmarCore& core, uint8_t& result) {
        return core.Sensor_ControlFirstMeasurementDay(result, ValueOr0(date), FirstDayMode{mode});
    });
}

uint32_t JIG_TileMeasurement(float (*results)[ZR5_RECORD_LENGTH], uint32_t count) {
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return CTileSequence(core).Measurement({results, results != nullptr ? count : 0});
    });
}
