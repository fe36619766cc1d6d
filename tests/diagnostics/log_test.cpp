/*
 * Drives the two diagnostic logs and the text dumps inside a scratch folder and checks what
 * reaches the disk. The plain log counts nested openings, while closing the SDK log ends the plain
 * one as well. Tests with ScratchDiagnostics have a debug folder to write to; the one with a bare
 * ScratchDirectory shows that without such a folder the calls give up quietly.
 */
#include "diagnostics/log.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <thread>

#include "diagnostics/confidenceflags.h"
#include "diagnostics/sdklog.h"
#include "support/scratchdirectory.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::SizeIs;

TEST(Logs, WriteNothingWithoutADebugFolder) {
    const ScratchDirectory directory;
    EXPECT_FALSE(SDKLOG_open_());
    Log_open_();
    EXPECT_EQ(Log_printf_("lost"), 0);
    EXPECT_EQ(SDKLOG_printf("lost"), 0);
    DBG_SAVE_TEXT("lost", "dump");

    EXPECT_EQ(gSDKLog, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

TEST(Log, ClosesAtItsOutermostLevel) {
    const ScratchDiagnostics diagnostics;
    // A level is already open at this point, so this makes two: the first close goes from 2 to 1,
    // and the second reaches 0 and writes the closing line.
    Log_open_();
    EXPECT_FALSE(LOG_ASSERT(1 > 2));
    Log_close_();
    EXPECT_TRUE(Log_isOpen());
    Log_close_();
    EXPECT_FALSE(Log_isOpen());

    EXPECT_THAT(diagnostics.Log(),
                testing::ContainsRegex(R"(log_test.cpp [0-9]+: Assertion failed \(count:1\): 1 > 2)"));
    EXPECT_THAT(diagnostics.Log(), EndsWith(" Log closed. (AssertFailCount:1)\n" + std::string(79, '-') + "\n"));
    EXPECT_THAT(diagnostics.Read("$Time.csv"), HasSubstr(",Log_close,"));
}

TEST(Log, IsClosedByTheSdkLogWhateverItsNesting) {
    const ScratchDiagnostics diagnostics;
    Log_open_();
    SDKLOG_close_();
    EXPECT_FALSE(Log_isOpen());
    EXPECT_THAT(diagnostics.SdkLog(), EndsWith(" Log closed. (AssertFailCount:0)\n"));
}

TEST(Log, NotesAChangeOfErrnoOnceAndKeepsLongTextsWhole) {
    const ScratchDiagnostics diagnostics;
    const std::string longText(1000, 'x');
    errno = 0;
    Log_printf_("first");
    errno = EDOM;
    Log_printf_("second");
    // errno still holds EDOM, so no second note may come between "second" and this text.
    EXPECT_EQ(Log_printf_("%s", longText.c_str()), 1000);
    EXPECT_EQ(errno, EDOM);

    EXPECT_THAT(diagnostics.Log(), HasSubstr("first\nNote: errno has changed: 0 -> 33 ("));
    EXPECT_THAT(diagnostics.Log(), EndsWith(")\nsecond" + longText));
}

TEST(Log, NamesEachConfidenceFindingOnce) {
    const ScratchDiagnostics diagnostics;
    // Three bits are set, 0x100000, 0x10000 and 0x10, but only two lines come out: a finding is
    // named once.
    Log_confidenceFlags_(0x110010);
    EXPECT_THAT(diagnostics.Log(),
                EndsWith("ConfidenceFlags: 0x00110010\n  Area Size Mismatch: Error\n  Patch Width Deviation: Error\n"));
}

TEST(TextDumps, AppendUnlessNumbered) {
    const ScratchDiagnostics diagnostics;
    for (const char* text : {"a", "b"}) {
        DBG_SAVE_TEXT(text, "plain", {.newline = true});
        DBG_SAVE_TEXT(text, "numbered", {.numbered = true});
    }
    EXPECT_EQ(diagnostics.Read("plain.txt"), "a\nb\n");
    EXPECT_THAT(diagnostics.Files("numbered_"), SizeIs(2));
}

TEST(Logs, SurviveBeingReopenedWhileOtherThreadsWrite) {
    const ScratchDiagnostics diagnostics;
    // Being declared last, the thread is stopped and joined before diagnostics is destroyed, so it
    // writes throughout the close and the reopening but not after the folder's end.
    const std::jthread writer([](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            Log_printf_("%s\n", "line");
            SDKLOG_printf("%s\n", "line");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    SDKLOG_close_();
    ASSERT_TRUE(SDKLOG_open_());
    Log_open_();
    EXPECT_THAT(diagnostics.Files("$SDKLog_"), SizeIs(2)) << "a name that is taken is not reused";
}

}  // namespace
