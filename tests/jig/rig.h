// The built library, connected through JIG_Connect to a simulated instrument.
#pragma once

#include <gmock/gmock.h>

#include "simulator/instrument/instrument.h"
#include "zr5sdk/jig.h"

/// For a number that goes by pointer; valid to the end of the full expression.
template <typename Number = uint32_t>
const Number* In(const std::type_identity_t<Number>& number) {
    return &number;
}

class Jig : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(JIG_Connect(instrument.ServeTcp().c_str(), 0), 0U); }
    void TearDown() override { JIG_Disconnect(); }

    static uint32_t WaitUntil(sim::Motion motion) { return JIG_PollingStatus(static_cast<uint32_t>(motion), 1, 30); }
    static uint32_t WaitWhile(sim::Motion motion) { return JIG_PollingStatus(static_cast<uint32_t>(motion), 0, 30); }

    void Feed(const sim::FedSheet& sheet) {
        instrument.InsertSheet(sheet);
        ASSERT_EQ(JIG_ControlSheet(0), 0U);
        ASSERT_EQ(WaitUntil(sim::Motion::SheetInPlace), 0U);
    }

    static void CaptureSheet() {
        const JIG_Capture wholeSheet = {JIG_CAPTURE_WHOLE_SHEET, 120, 0, 0};
        ASSERT_EQ(JIG_StartCapture(&wholeSheet), 0U);
        ASSERT_EQ(WaitWhile(sim::Motion::Capturing), 0U);
    }

    sim::Instrument instrument{{.keepsRequests = true}};
};
