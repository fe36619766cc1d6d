// A host may end, or unload the library, in the middle of a job.

#include <dlfcn.h>

#include <future>

#include "host.h"

namespace {

enum class Leaving { FromMain, FromHandler, WhileHandlerIsStuck };

// Runs inside the event handler. These two statuses wait for a call from the host, so the job goes
// on from here without the main thread; at other statuses this does nothing.
void StartNextStep(uint32_t status) {
    if (status == SDK_WAIT_FEED_COMPLETION) ZR5_StartPreMeasurement(Number(ZR5_PREMEASURE_AUTO), nullptr, nullptr);
    if (status == SDK_WAIT_PATCHRECOG_COMPLETION) ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(1));
}

/// The host is left standing, as it is when a program calls exit.
[[noreturn]] void ExitAt(uint32_t status, Leaving leaving) {
    Host host;
    std::promise<void> reached;
    std::promise<void> never;
    // The exchange lets only the first event with the wanted status through. A second set_value on
    // the same promise would throw.
    host.onEvent = [&, isReached = false](const Event& event) mutable {
        StartNextStep(event.status);
        if (event.status != status || std::exchange(isReached, true)) return;
        if (leaving == Leaving::FromHandler) std::exit(0);
        reached.set_value();
        // Nothing sets this promise, so the handler stays blocked while the main thread, released
        // by the line before, calls exit.
        if (leaving == Leaving::WhileHandlerIsStuck) never.get_future().wait();
    };
    host.instrument.InsertSheet(Slipping(SmallChart()));
    if (!host.Connect()) std::exit(1);
    // With FromHandler this wait does not end: the exit in the handler ends the process first.
    reached.get_future().wait();
    std::exit(0);
}

TEST(LifetimeDeathTest, AHostMayExitAtAnyStep) {
    // In this style each child starts the program afresh and runs this body down to its own
    // EXPECT_EXIT, so it does not begin as a fork of a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScratchDirectory temporaryFiles;  // the hosts never get to remove theirs
    setenv("TMPDIR", temporaryFiles.Path().c_str(), 1);
    const auto exits = testing::ExitedWithCode(0);
    EXPECT_EXIT(ExitAt(SDK_RUN_CAPTURE, Leaving::FromMain), exits, "");
    EXPECT_EXIT(ExitAt(SDK_RUN_PATCHRECOG, Leaving::FromMain), exits, "");
    EXPECT_EXIT(ExitAt(SDK_NOTYFY_PATCHCOUNT, Leaving::FromMain), exits, "");
    EXPECT_EXIT(ExitAt(SDK_RUN_PATCHRECOG, Leaving::FromHandler), exits, "");
    EXPECT_EXIT(ExitAt(SDK_RUN_MEASURE, Leaving::WhileHandlerIsStuck), exits, "");
    unsetenv("TMPDIR");
}

// Takes the type from the linked function but the address from the given handle. A plain call
// would reach the library that this program holds, not the copy.
#define LOADED(library, function) reinterpret_cast<decltype(&(function))>(dlsym((library), #function))

// Global because the handler below is a lambda without captures, passed as a plain function.
std::atomic<uint32_t> gLastStatus = 0;

TEST(Lifetime, TheLibraryMayBeUnloadedInTheMiddleOfAStep) {
    Host host;
    // This program holds the library itself, so it loads and unloads a copy.
    const std::string path = host.directory.Path() / "copy.so";
    std::filesystem::copy_file(ZR5SDK_PATH, path);
    const auto awaitStatus = [](uint32_t status) {
        // Compares by order, not equality, so a status that has already been passed ends the wait
        // too. This relies on the statuses rising as the job proceeds.
        for (uint32_t last = gLastStatus; last < status; last = gLastStatus) gLastStatus.wait(last);
    };

    for (const uint32_t status : {SDK_RUN_CAPTURE, SDK_RUN_PATCHRECOG}) {
        void* library = dlopen(path.c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        // Without the reset, the second round would find the first round's last status and might
        // not wait at all.
        gLastStatus = 0;
        LOADED(library, ZR5_RegisterDeviceEventHandler)
        ([](uint32_t event, uint32_t, uint32_t, uint32_t) {
            gLastStatus = event;
            gLastStatus.notify_all();
        });
        host.instrument.InsertSheet(Slipping(SmallChart()));
        ASSERT_EQ(LOADED(library, ZR5_Connect)(&host.Device(), "PLUG-IN"), ZR5_OK);
        awaitStatus(SDK_WAIT_FEED_COMPLETION);
        ASSERT_EQ(LOADED(library, ZR5_StartPreMeasurement)(Number(ZR5_PREMEASURE_AUTO), nullptr, nullptr), ZR5_OK);
        awaitStatus(status);

        ASSERT_EQ(dlclose(library), 0);
        // RTLD_NOLOAD gives a handle only if the library is still resident, which a zero from
        // dlclose does not rule out.
        EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "it is still loaded";
        EXPECT_TRUE(host.instrument.AwaitMotion(sim::Motion::Ready)) << "it is still connected";
        EXPECT_TRUE(host.directory.Files("$").empty());
    }
}

}  // namespace
