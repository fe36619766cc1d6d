// The state of the base unit, as it last reported it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

/// What the mechanism is doing. The unit may send values that have no name here.
enum class Mecha : uint32_t {
    Ready = 2,
    AwaitingSheet = 3,  ///< Ready as well.
    Feeding = 4,
    SheetInPlace = 5,  ///< And nothing moves.
    Capturing = 6,
    Measuring = 7,
    Driving = 8,
    CalibratingPosition = 9,
    Homing = 11,
    FeedJam = 100,
    EjectJam = 101,
    CoverOpen = 103,
    Fatal = 104,
};

/// Why the unit has broken off the sheet.
enum class StopCause : uint32_t { None = 0, StopKey = 1, SensorError = 2, SensorFailure = 3 };

/// The values of `paper` that tell of sheets in the feeder.
constexpr uint32_t kPaperNewStack = 2;
constexpr uint32_t kPaperInFeeder = 3;

struct DeviceStatusWords {
    uint32_t Level = 0;  ///< 1 while this application has authority over the unit.
    uint32_t jobID = 0;  ///< The running job, 0 for none.
    uint32_t connect = 0;
    StopCause stop = StopCause::None;
    Mecha mecha = {};
    uint32_t paper = 0;
    uint32_t fatal = 0;
    uint32_t warning = 0;

    bool HasAuthority() const { return Level == 1; }
    bool IsReady() const { return mecha == Mecha::Ready || mecha == Mecha::AwaitingSheet; }
    bool IsJammed() const { return mecha == Mecha::FeedJam || mecha == Mecha::EjectJam; }
    bool HasSensorError() const { return stop == StopCause::SensorError || stop == StopCause::SensorFailure; }
    bool HasPaper() const { return paper == kPaperNewStack || paper == kPaperInFeeder; }

    /// In the order of the wire.
    std::array<uint32_t, 8> Words() const { return std::bit_cast<std::array<uint32_t, 8>>(*this); }
};
