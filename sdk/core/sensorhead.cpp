// The core's operations on the sensor head.

#include "core/cquillmarcore.h"

namespace {

constexpr uint8_t kLatestReading = 1;

template <typename Element>
std::span<Element> CallersBuffer(Element* buffer, uint32_t byteCount) {
    return {buffer, buffer != nullptr ? byteCount / sizeof(Element) : 0};
}

/// Reads no further than the terminator, which a text of the full size lacks.
std::string_view SupportText(const char* text) {
    size_t length = 0;
    while (length < JIG_SUPPORT_DATA_SIZE && text[length] != '\0') ++length;
    return {text, length};
}

}  // namespace

ErrorCode CQuillmarCore::SensorExchange(ISensorCommand& command, const SensorErrors& errors, uint8_t& result,
                                        std::chrono::milliseconds timeout) {
    CBaseCommand_0x02xx passThrough(command.MakeRequest());
    if (const ErrorCode error = Exchange(passThrough, errors.notConnected, timeout)) return error;
    if (!command.SetReply(passThrough.GetReplyData())) return errors.unfit;
    result = command.GetResult();
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_GetStatus(uint8_t& result, JIG_SensorStatus& status,
                                          std::chrono::milliseconds timeout) {
    CSensorCommand0x00 command;
    if (const ErrorCode error = SensorExchange(command, kSensorStatusErrors, result, timeout)) return error;
    status = command.GetStatus();
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_DoCalibration(uint8_t& result, uint8_t kind) {
    CSensorCommand0x02 command(kind);
    return SensorExchange(command, kSensorCalibrationErrors, result);
}

ErrorCode CQuillmarCore::Sensor_StartMeasure(uint8_t& result, uint8_t kind, uint16_t parameter,
                                             std::chrono::milliseconds timeout) {
    CSensorCommand0x03 command(kind, parameter);
    if (const ErrorCode error = SensorExchange(command, kSensorStartErrors, result, timeout)) return error;
    return result == 0 ? kOk : kErrSensorDidNotStart;
}

ErrorCode CQuillmarCore::Sensor_PositionCalibration(uint8_t& result, JIG_SensorPositionCalibration& request) {
    CSensorCommand0x04 command(static_cast<uint8_t>(request.mode));
    if (const ErrorCode error = SensorExchange(command, kSensorFirstPageErrors, result)) return error;
    if (!command.HasPage() || request.mode != CSensorCommand0x04::kFirstPageMode) return kOk;

    request.count = command.GetCount();
    const std::span<uint32_t> samples = CallersBuffer(request.buffer, request.bufferSize);
    const size_t count = std::min<size_t>(request.count, CSensorCommand0x04::kMaxSampleCount);
    if (samples.size() < count) return kSensorFirstPageErrors.unfit;
    command.GetData(samples);
    return ReadFurtherCalibrationPages(result, count, samples);
}

ErrorCode CQuillmarCore::ReadFurtherCalibrationPages(uint8_t& result, size_t count, std::span<uint32_t> samples) {
    using Command = CSensorCommand0x04;
    for (size_t page = 1; page * Command::kPageLength < count; ++page) {
        Command command(static_cast<uint8_t>(Command::kFirstPageMode + page));
        if (const ErrorCode error = SensorExchange(command, kSensorNextPageErrors, result)) return error;
        if (!command.HasPage()) return kErrSensorPageRefused;
        command.GetData(samples.subspan(page * Command::kPageLength));
    }
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_GetMeasureData(uint8_t& result, std::span<float> record,
                                               std::chrono::milliseconds timeout) {
    CSensorCommand0x05 command(CSensorCommand0x05::kRecordKind, {kLatestReading});
    if (const ErrorCode error = SensorExchange(command, kSensorMeasureDataErrors, result, timeout)) return error;
    command.GetData(record.first(std::min<size_t>(record.size(), ZR5_RECORD_LENGTH)));
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_GetRawData(uint8_t& result, const JIG_SensorRawData& request) {
    CSensorCommand0x0C command(request.kind, request.parameter);
    if (const ErrorCode error = SensorExchange(command, kSensorRawDataErrors, result)) return error;
    command.GetData(CallersBuffer(request.buffer, request.bufferSize));
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_GetLogData(uint8_t& result, const JIG_SensorLogData& request) {
    CSensorCommand0x10 command(request.kind);
    if (const ErrorCode error = SensorExchange(command, kSensorLogErrors, result)) return error;
    const std::span<uint8_t> buffer = CallersBuffer(request.buffer, request.bufferSize);
    if (buffer.size() < JIG_LOG_SIZE) return kSensorLogErrors.unfit;
    command.GetLogData(buffer.first<JIG_LOG_SIZE>());
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_UpdateProgram(uint8_t& result, Bytes program) {
    for (size_t index = 0; index < ProgramBlockCount(program.size(), kSensorBlockSize); ++index) {
        CSensorCommand0x13 command(ProgramBlockAt(program, index, kSensorBlockSize));
        if (const ErrorCode error = SensorExchange(command, kSensorProgramErrors, result)) return error;
        if (result != 0) break;
    }
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_GetUniqueValue(uint8_t& result, JIG_SensorUniqueValue& unique) {
    CSensorCommand0x16 command;
    if (const ErrorCode error = SensorExchange(command, kSensorUniqueValueErrors, result)) return error;
    unique = command.GetUniqueValue();
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_FactoryData(uint8_t& result, JIG_SensorFactoryData& data, AccessMode mode) {
    if (mode == AccessMode::Write) {
        CSensorCommand0x06 command(data);
        return SensorExchange(command, kSensorFactoryWriteErrors, result);
    }
    if (mode != AccessMode::Read) return IsConnected() ? kOk : kSensorFactoryReadErrors.notConnected;

    CSensorCommand0x06 command;
    if (const ErrorCode error = SensorExchange(command, kSensorFactoryReadErrors, result)) return error;
    command.CopyFactoryDataBlock(data);
    return kOk;
}

ErrorCode CQuillmarCore::Sensor_ControlFirstMeasurementDay(uint8_t& result, uint32_t date, FirstDayMode mode) {
    const SensorErrors& errors = mode == FirstDayMode::Write ? kSensorDayWriteErrors : kSensorDayResetErrors;
    if (mode > FirstDayMode::Reset) return IsConnected() ? kOk : errors.notConnected;

    CSensorCommand0x12 command(mode, date);
    if (const ErrorCode error = SensorExchange(command, errors, result)) return error;
    return result == 0 ? kOk : errors.unfit;
}

ErrorCode CQuillmarCore::Sensor_SupportData(uint8_t& result, char* text, SupportDataMode mode) {
    if (!IsConnected()) return kSensorSupportDataErrors.notConnected;
    if (mode > SupportDataMode::Delete) return kOk;
    if (mode != SupportDataMode::Delete && text == nullptr) return kErrNoSupportDataBuffer;

    CSensorCommand0x08 command(mode, mode == SupportDataMode::Write ? SupportText(text) : "");
    if (const ErrorCode error = SensorExchange(command, kSensorSupportDataErrors, result)) return error;
    if (mode == SupportDataMode::Read)
        command.GetSupportData(std::span<char, JIG_SUPPORT_DATA_SIZE>(text, JIG_SUPPORT_DATA_SIZE));
    return kOk;
}
