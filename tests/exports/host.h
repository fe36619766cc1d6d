// A host application for tests and benchmarks: it knows the library only through its public headers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulator/instrument/instrument.h"
#include "support/scratchdirectory.h"
#include "zr5sdk/zr5.h"

/// The interface takes its numbers by pointer: `ZR5_DeleteJob(Number(3))`.
struct Number {
    explicit Number(uint32_t number) : value(number) {}
    operator const uint32_t*() const { return &value; }

    uint32_t value;
};

/// The code of a one-page chart "PRESS-7" with one area of 5 x 9 patches, as a press would print it.
ZR5_BarcodeData PrintedBarcode();

struct Event {
    uint32_t status = 0;
    uint32_t jobID = 0;
    uint32_t pageNo = 0;
    uint32_t measuredCounts = 0;
};

/// Only one may live at a time. It leaves the library as it found it, in whatever status a test ends.
class Host {
public:
    enum class Link { Network, Serial };

    explicit Host(Link link = Link::Network, sim::InstrumentOptions options = {});
    ~Host();

    const DeviceListEntry& Device() const { return device_; }

    /// Succeeds when the library then asks for a sheet.
    testing::AssertionResult Connect();

    /// Runs in the event handler, before the event can be awaited. Set it before connecting.
    std::function<void(const Event&)> onEvent;

    /// Goes on in the events up to `status`. Fails at another that ends the sheet, or when none comes.
    testing::AssertionResult Await(uint32_t status);
    std::vector<Event> Events() const;

    /// Drops the events that have been awaited, so that a long run's record holds no more than one round's.
    void ForgetAwaitedEvents();

    /// The next event that ends a sheet or waits for a step of the host.
    uint32_t AwaitTurn();

    // Each of these ends when the library waits for the host again.
    testing::AssertionResult Feed(const sim::FedSheet& sheet);
    testing::AssertionResult PreMeasure();
    testing::AssertionResult Capture();
    testing::AssertionResult Measure(uint32_t type = ZR5_MEASURE_RECOGNISED, uint32_t mode = ZR5_SAMPLES_1,
                                     uint32_t notice = 0);
    testing::AssertionResult Exit();

    /// From the feed to the end of the measurement, by a pre-measurement.
    testing::AssertionResult RunSheet(const sim::FedSheet& sheet);

    /// Takes a sheet along the capture road as far as it gets, and returns the status in which it ends.
    uint32_t RunUntilItEnds(const sim::FedSheet& sheet);

    /// Clears the instrument's fault and brings the library back to await the next sheet.
    testing::AssertionResult Recover(std::optional<sim::Fault> fault);

    ScratchDirectory directory;
    sim::Instrument instrument;

private:
    static void Handle(uint32_t status, uint32_t jobID, uint32_t pageNo, uint32_t measuredCounts);
    std::optional<uint32_t> NextEvent();
    testing::AssertionResult AwaitAfter(uint32_t callResult, uint32_t status);

    DeviceListEntry device_{};

    mutable std::mutex mutex_;  // guards events_
    std::condition_variable arrived_;
    std::vector<Event> events_;
    size_t awaited_ = 0;
};

/// Whether a call gave that group, with that internal code behind it.
testing::AssertionResult Gives(uint32_t result, uint32_t group, uint32_t code);

ZR5_Status CurrentStatus();

/// A6 with 5 rows of 9 patches. The head's spot leaves their edge when it is 1.75 mm off.
sim::SheetDesign SmallChart(uint32_t seed = 1);

/// Fed askew, and over 2 mm out of place by the last row of a small chart.
sim::FedSheet Slipping(const sim::SheetDesign& design, int quarterTurns = 0);

/// Whether the first `count` readings are each the true one of the patch that they name, and no patch is named twice.
testing::AssertionResult AreTrueByIndex(const sim::PrintedSheet& sheet, size_t count);

/// That for all patches, or the first `count`; and each also gives its own reading when it is asked for by position.
/// Only a bare-paper patch at the far end of its area's last row or column may have no reading: the image cannot tell
/// it from the empty end of a short row or column.
testing::AssertionResult AreTrueReadings(const sim::PrintedSheet& sheet, size_t count = SIZE_MAX);
