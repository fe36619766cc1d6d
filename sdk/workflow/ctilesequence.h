// The factory's check of a head against the base unit's row of reference tiles: it finds the tiles, calibrates the
// head, and reads each tile many times. It runs on the caller's thread, and reports on the standard output.
#pragma once

#include <chrono>
#include <span>

#include "core/cquillmarcore.h"
#include "workflow/tilepositions.h"

constexpr ErrorCode kErrNoRoomForTiles = 15001;
constexpr ErrorCode kErrNoIntegrationCount = 15003;
constexpr ErrorCode kErrTileCalibration = 15004;

class CTileSequence {
public:
    using Record = float[ZR5_RECORD_LENGTH];

    explicit CTileSequence(CQuillmarCore& core) : m_core(core) {}

    /// The first JIG_TILE_COUNT `results` receive the average reading of each tile.
    ErrorCode Measurement(std::span<Record> results);

private:
    /// Which try of which reading of which tile, each from 0.
    struct Attempt {
        int tile = 0;
        int reading = 0;
        int retry = 0;
    };

    ErrorCode ChooseIntegrationCount();
    ErrorCode GoHomeWithRetries();
    ErrorCode LocateTiles(TileSteps& steps);
    ErrorCode CalibrateHead();
    ErrorCode MeasureTiles(const TileSteps& steps, std::span<Record> results);
    ErrorCode DriveBy(uint32_t pulses);
    ErrorCode MeasureTile(int tile, Record& average);
    ErrorCode TakeReading(Attempt attempt, Record& reading);

    // The steps of one try. Each prints why it failed.
    ErrorCode StartHead(uint8_t kind, uint16_t parameter, const Attempt& attempt);
    ErrorCode AwaitReading(const Attempt& attempt);
    ErrorCode FetchReading(const Attempt& attempt, Record& reading);

    ErrorCode WaitWhile(Mecha motion);

    /// Asks for the head's status until it no longer `isBusy`. `timeout` is that of each question.
    ErrorCode WaitForHead(bool (*isBusy)(const JIG_SensorStatus&), std::chrono::milliseconds timeout,
                          uint8_t& sensorResult, JIG_SensorStatus& status);

    CQuillmarCore& m_core;
    uint16_t m_integrationCount = 0;
};
