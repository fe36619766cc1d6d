// The simulated spectral head.
#pragma once

#include <optional>
#include <vector>

#include "platform/clock.h"
#include "simulator/instrument/mechanism.h"
#include "simulator/instrument/wire.h"

namespace sim {

/// What the head keeps. A date is BCD: century, year, month, day.
struct HeadMemory {
    Bytes firstMeasurementDay = {0x20, 0x00, 0x01, 0x01};  ///< This one means that it was never set.
    Bytes factoryCalibrationDate = {0x20, 0x24, 0x03, 0x15};
    Bytes factoryBlock = Bytes(2512, 0x07);
    std::string supportData = {};
    Bytes program = {};  ///< With the padding of its last block.
};

class SensorHead {
public:
    SensorHead(HeadMemory& memory, const Mechanism& mechanism, platform::Duration readingTime)
        : memory_(memory), mechanism_(mechanism), readingTime_(readingTime) {}

    /// Takes the samples of a position calibration, one at every pulse.
    void SamplePositions(int firstPulse, int lastPulse);

    /// The answer to the command `code`; empty when the head has no such command.
    Bytes Answer(uint8_t code, const Bytes& request);

private:
    enum class Task { Calibrating, Measuring };

    bool IsBusy() const { return platform::Now() < busyUntil_; }
    void Begin(Task task);

    Bytes Status() const;
    Bytes StartMeasurement(const Bytes& request);
    Bytes PositionSamples(const Bytes& request) const;
    Bytes MeasuredData(const Bytes& request) const;
    Bytes FactoryData(const Bytes& request);
    Bytes SupportData(const Bytes& request);
    Bytes FirstMeasurementDay(const Bytes& request);
    Bytes ProgramBlock(const Bytes& request);
    Bytes UniqueValues() const;

    HeadMemory& memory_;
    const Mechanism& mechanism_;
    platform::Duration readingTime_;
    Task task_ = Task::Measuring;
    platform::TimePoint busyUntil_ = platform::TimePoint::min();
    std::optional<Reading> reading_;
    std::vector<uint32_t> positionSamples_;
};

/// The made-up content of logs, raw data and references: byte i is `seed` + i.
Bytes CountingBytes(uint32_t seed, size_t size);

}  // namespace sim
