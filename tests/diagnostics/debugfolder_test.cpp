// Diagnostics hold whole scans, so they go only into a folder of the user's own that no one else can write, and are
// closed to others there.

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "diagnostics/debugdirectory.h"
#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "support/scratchdirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A state of the folder before the log is opened, and whether the diagnostics are expected to
// accept it.
struct DebugFolder {
    const char* what;
    bool isAnotherUsers;
    fs::perms mode;
    bool isUsed;
};

class DebugFolders : public testing::TestWithParam<DebugFolder> {};

TEST_P(DebugFolders, AreUsedOnlyWhenOwnAndClosedToOthersWriting) {
    const DebugFolder& folder = GetParam();
    if (folder.isAnotherUsers && geteuid() != 0) GTEST_SKIP() << "only a superuser can give a folder to another user";
    const ScratchDirectory directory;
    fs::create_directory("DebugImage");
    const uid_t owner = folder.isAnotherUsers ? kNobody : geteuid();
    // The owner changes before the mode is set, and both before anything is opened, because the
    // folder is judged on opening.
    ASSERT_EQ(chown("DebugImage", owner, owner), 0);
    fs::permissions("DebugImage", folder.mode);

    testing::internal::CaptureStderr();
    EXPECT_EQ(SDKLOG_open_(), folder.isUsed);
    // These are called even when the folder was refused, to show that neither the second log nor a
    // dump gets into it by another way.
    Log_open_();
    DBG_SAVE_TEXT("scan", "dump");
    while (SDKLOG_isOpen()) SDKLOG_close_();
    // The logs are closed and the folder is reset before the capture ends, so whatever that prints
    // is caught as well.
    SetDebugDirectory({});
    const std::string said = testing::internal::GetCapturedStderr();

    if (!folder.isUsed) {
        EXPECT_TRUE(fs::is_empty("DebugImage"));
        EXPECT_THAT(said, testing::HasSubstr("\"./DebugImage\" is not a folder of yours that no one else can write"));
        return;
    }
    EXPECT_EQ(said, "");
    EXPECT_THAT(directory.Files(), testing::SizeIs(4)) << "the two logs, the timing table and the dump";
    // The iterator lists what is inside, not `DebugImage` itself, which keeps the mode it was
    // given. Others may read that folder, so its contents have to be closed one by one: 0700 for
    // folders and 0600 for files.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("DebugImage")) {
        const fs::perms expected =
            entry.is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
        EXPECT_EQ(entry.status().permissions(), expected) << entry.path();
    }
}

// Mode 0755: others may look in but not write, which is enough for the folder to be used. The
// group's write bit alone, 0775, is enough to have it refused.
constexpr fs::perms kClosed = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kOpenToGroup = kClosed | fs::perms::group_write;

// The fourth folder has the same mode as the first and is refused for its owner alone, who could
// write in it at any time.
INSTANTIATE_TEST_SUITE_P(Diagnostics, DebugFolders,
                         testing::Values(DebugFolder{"OwnClosedToOthers", false, kClosed, true},
                                         DebugFolder{"OwnOpenToItsGroup", false, kOpenToGroup, false},
                                         DebugFolder{"OwnOpenToEveryone", false, fs::perms::all, false},
                                         DebugFolder{"AnotherUsers", true, kClosed, false},
                                         DebugFolder{"AnotherUsersOpenToEveryone", true, fs::perms::all, false}),
                         [](const testing::TestParamInfo<DebugFolder>& info) { return info.param.what; });

}  // namespace
