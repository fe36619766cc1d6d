// What can be made to go wrong with the simulated instrument.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "simulator/instrument/wire.h"

namespace sim {

enum class Fault {
    // The mechanism halts, and refuses to move until the fault is cleared.
    Jam,
    CoverOpen,
    Fatal,

    // The head reads no more; a feed or a capture still finishes. They end when the sheet is ejected.
    StopKey,
    SensorError,

    NoAuthority,    ///< Another application has taken the unit, until the fault is cleared.
    OverLongSheet,  ///< The present or next sheet runs on beyond line 19,000.
    CutLink,        ///< The unit hangs up. It takes a new TCP connection; a pseudo-terminal is gone for good.
    Silence,        ///< The link stays open but nothing more is sent over it, as when a network cable is pulled.

    // The unit miscounts, and says nothing of it.
    LoseReading,    ///< The next reading is taken but never sent.
    RepeatReading,  ///< The next reading is sent twice.
    LoseLines,      ///< The next lines of a capture are never sent.

    /// The head stops before the next reading, and the unit goes on measuring and sends nothing more of the line, until
    /// it is told to stop or the fault is cleared.
    StallHead,

    // The next reading holds a reflectance factor that no surface gives.
    NanReading,       ///< Not a number.
    InfiniteReading,  ///< Infinity.
    NegativeReading,  ///< -5.
};

/// When a planned fault strikes.
enum class Phase {
    Feed,         ///< As the sheet is drawn in.
    Capture,      ///< Half way through the capture of the whole sheet.
    Recognition,  ///< When the host has fetched what it needs of that capture, and the sheet lies still.
    BandCapture,  ///< Late in the capture of a section, within the band that the measurement reads of it.
    Measurement,  ///< Before a reading.
};

struct PlannedFault {
    Fault fault;
    Phase phase;
    int after = 0;  ///< How many such moments pass first: sheets, sections or readings.

    /// The operator clears the fault so long after it strikes, as ClearFault does. Without it the fault stays.
    std::optional<std::chrono::milliseconds> clearsAfter = std::nullopt;
};

/// Spoils the replies to one command.
struct ReplyFault {
    enum class Kind {
        Refused,   ///< The command is not carried out, and the reply has `result`.
        Late,      ///< The reply is held back until the next request arrives.
        Missing,   ///< The command is carried out, but never answered.
        Replaced,  ///< The command is not carried out, and `message` goes in place of the whole reply.
    };

    uint32_t command = 0;
    Kind kind = Kind::Refused;
    uint32_t result = 0;
    Bytes message = {};
    int after = 0;  ///< How many requests of that command are served properly first.
    int times = 1;
};

}  // namespace sim
