/*
 * Answers the head's commands: Answer picks a handler by code, and the handler reads its fields
 * from the request and builds the reply. Measuring and calibrating do no work in the background;
 * they only set a time until which the head counts as busy. What must outlast this object lies in
 * the HeadMemory it refers to, while the reading and the position samples are its own.
 */
#include "simulator/instrument/sensorhead.h"

#include <algorithm>
#include <numeric>

#include "simulator/instrument/tiles.h"

namespace sim {
namespace {

// The result byte.
constexpr uint8_t kGood = 0;
constexpr uint8_t kBadRequest = 1;
constexpr uint8_t kNoData = 3;
constexpr uint8_t kMorePages = 7;

constexpr size_t kTextSize = 8000;
constexpr size_t kRawDataSize = 10'000;  // more than one fragment holds

/// An answer whose data start on a word boundary.
Bytes GoodAnswer(const Bytes& data) { return Join({Words({kGood}), data}); }

// The kind is also the seed, so kind 9 gives 404 bytes counting up from 9, and any other kind 8000
// bytes.
Bytes Log(uint8_t kind) {
    constexpr uint8_t kShortKind = 9;
    constexpr size_t kShortSize = 404;
    return GoodAnswer(CountingBytes(kind, kind == kShortKind ? kShortSize : kTextSize));
}

}  // namespace

// Only the low byte of the seed counts, and the bytes wrap: seed 254 gives 254, 255, 0, 1.
Bytes CountingBytes(uint32_t seed, size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), static_cast<uint8_t>(seed));
    return bytes;
}

// Replaces the earlier samples. Both ends are included, so 100 to 102 takes three, and a last
// pulse below the first leaves none.
void SensorHead::SamplePositions(int firstPulse, int lastPulse) {
    positionSamples_.clear();
    for (int pulse = firstPulse; pulse <= lastPulse; ++pulse) positionSamples_.push_back(PositionSampleAt(pulse));
}

Bytes SensorHead::Answer(uint8_t code, const Bytes& request) {
    switch (code) {
        case 0x00: return Status();
        case 0x02: Begin(Task::Calibrating); return {kGood};
        case 0x03: return StartMeasurement(request);
        case 0x04: return PositionSamples(request);
        case 0x05: return MeasuredData(request);
        case 0x06: return FactoryData(request);
        case 0x08: return SupportData(request);
        case 0x0C: return GoodAnswer(CountingBytes(ByteAt(request, 0) + WordAt(request, 4), kRawDataSize));
        case 0x10: return Log(ByteAt(request, 0));
        case 0x12: return FirstMeasurementDay(request);
        case 0x13: return ProgramBlock(request);
        case 0x16: return UniqueValues();
        default: return {};
    }
}

// A new task replaces a running one and starts the time afresh. With a reading time of zero the
// head is not busy even right afterwards.
void SensorHead::Begin(Task task) {
    task_ = task;
    busyUntil_ = platform::Now() + readingTime_;
}

Bytes SensorHead::Status() const {
    const Bytes idle = {0, 0};
    const Bytes calibrating = {8, 1};
    const Bytes measuring = {10, 2};
    const Bytes& busy = task_ == Task::Calibrating ? calibrating : measuring;
    const uint8_t readingCount = reading_ ? 1 : 0;
    return Join({IsBusy() ? busy : idle, {readingCount, 0}, Words({0, 0, 0})});
}

Bytes SensorHead::StartMeasurement(const Bytes& request) {
    constexpr uint8_t kResetKind = 5;
    // Kinds 0 to 4 all measure alike. An empty request reads as kind 0 and so measures too.
    if (ByteAt(request, 0) > kResetKind) return {kBadRequest};
    if (ByteAt(request, 0) == kResetKind) {
        reading_.reset();
        // The earliest possible time ends the busy state at once, even that of a calibration.
        busyUntil_ = platform::TimePoint::min();
    } else {
        // The reading is taken at the start, so moving the carriage during the busy time does not
        // change it.
        reading_ = mechanism_.ReadUnderHead();
        Begin(Task::Measuring);
    }
    return {kGood};
}

Bytes SensorHead::PositionSamples(const Bytes& request) const {
    constexpr uint8_t kFirstPageMode = 2;
    constexpr size_t kPageLength = 2000;
    if (ByteAt(request, 0) < kFirstPageMode) return {kGood};
    const size_t first = (ByteAt(request, 0) - kFirstPageMode) * kPageLength;
    // With 4500 samples, mode 2 sends 0 to 1999 and reports more pages, mode 4 sends the last 500
    // as good, and mode 5 has no data. Modes 0 and 1 are merely acknowledged.
    const size_t end = std::min(first + kPageLength, positionSamples_.size());
    if (first >= end) return {kNoData};

    const uint32_t result = end < positionSamples_.size() ? kMorePages : kGood;
    // The upper half carries the count of all samples, not of this page, and must stay below 65536
    // to fit. The low byte is the result, as in the one-byte answers.
    Bytes answer = Words({result | static_cast<uint32_t>(positionSamples_.size()) << 16});
    for (size_t i = first; i < end; ++i) {
        const Bytes sample = Words({positionSamples_[i]});
        answer.insert(answer.end(), sample.begin(), sample.end());
    }
    return answer;
}

Bytes SensorHead::MeasuredData(const Bytes& request) const {
    if (ByteAt(request, 0) != 0) return {kBadRequest};
    // The reading exists from the start of the measurement, but is withheld until the busy time is
    // over.
    if (!reading_ || IsBusy()) return {kNoData};
    return Join({Words({kGood, 0, 0}), Floats(*reading_)});
}

Bytes SensorHead::FactoryData(const Bytes& request) {
    constexpr uint8_t kBlockType = 7;
    if (ByteAt(request, 1) != kBlockType) return {kBadRequest};
    if (ByteAt(request, 0) == 0) return Join({{kGood, kBlockType, 0, 0}, memory_.factoryBlock});
    // A write must bring exactly as many bytes as are stored, behind a four-byte header, so the
    // block never changes its size.
    if (request.size() != 4 + memory_.factoryBlock.size()) return {kBadRequest};
    memory_.factoryBlock = Slice(request, 4, memory_.factoryBlock.size());
    return {kGood};
}

Bytes SensorHead::SupportData(const Bytes& request) {
    std::string& text = memory_.supportData;
    switch (ByteAt(request, 0)) {
        // The answer has a fixed length: shorter text is filled up with zeros.
        case 0: return GoodAnswer(Slice(Bytes(text.begin(), text.end()), 0, kTextSize));
        case 1: text = TextAt(request, 4, kTextSize); return {kGood};
        case 2: text.clear(); return {kGood};
        default: return {kBadRequest};
    }
}

Bytes SensorHead::FirstMeasurementDay(const Bytes& request) {
    if (request.size() != 8 || request[0] > 1) return {kBadRequest};
    // Mode 1 takes the day back to the default of a fresh HeadMemory.
    memory_.firstMeasurementDay = request[0] == 0 ? Slice(request, 4, 4) : HeadMemory().firstMeasurementDay;
    return {kGood};
}

Bytes SensorHead::ProgramBlock(const Bytes& request) {
    constexpr size_t kBlockSize = 512;
    if (request.size() != 4 + kBlockSize || request[0] > 2) return {kBadRequest};
    // Mode 0 begins a new program; 1 and 2 append. Blocks carry no position that is looked at, so
    // they must arrive in order.
    if (request[0] == 0) memory_.program.clear();
    memory_.program.insert(memory_.program.end(), request.begin() + 4, request.end());
    return {kGood};
}

Bytes SensorHead::UniqueValues() const {
    constexpr uint32_t kHeadSerial = 20'417;
    // The two dates take four bytes each, which puts them at offsets 8 and 28 of 40 bytes.
    constexpr uint32_t kIntegrationBase = 15;
    return Join({Words({kHeadSerial, 0}), memory_.firstMeasurementDay, Bytes(16), memory_.factoryCalibrationDate,
                 Words({0, kIntegrationBase})});
}

}  // namespace sim
