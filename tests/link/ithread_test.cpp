/*
 * Starts a StoppableThread with functions that throw a standard exception and a plain int, and
 * checks that the program survives both.
 */
#include "link/ithread.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

TEST(StoppableThread, EndsAtAnExceptionOfAnyKindWithoutEndingTheProgram) {
    const std::function<void()> throwers[] = {[] { throw std::runtime_error("standard"); }, [] { throw 7; }};
    for (const auto& thrower : throwers) {
        bool hasRun = false;
        StoppableThread thread;
        thread.Start("StoppableThread test", [&] {
            hasRun = true;
            thrower();
        });
        // hasRun is a plain bool, so it is read after the thread has been stopped.
        thread.Stop();
        EXPECT_TRUE(hasRun);
    }
}

}  // namespace
