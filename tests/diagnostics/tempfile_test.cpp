/*
 * Checks where CreateTempFile puts a file and whose contents it may empty. The fixture works in a
 * scratch folder with the directory variables unset, so each test steers the search by setting
 * them itself. Where the wanted name is a link or belongs to another user, the file has to land
 * elsewhere and the old one keep its contents.
 */
#include "diagnostics/tempfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/scratchdirectory.h"

namespace {

namespace fs = std::filesystem;

class TempFile : public testing::Test {
protected:
    TempFile() { ForgetDirectories(); }
    ~TempFile() override { ForgetDirectories(); }

    static void ForgetDirectories() {
        for (const char* name : {"TEMP", "TMP", "HOMEPATH", "TMPDIR"}) unsetenv(name);
    }

    ScratchDirectory directory;
};

TEST_F(TempFile, TakesTheFirstUsableDirectoryAndIsPrivate) {
    fs::create_directory("second");
    std::ofstream("second/scan") << "stale";
    // TEMP names a directory that does not exist, so the search has to pass it over and go on to
    // TMP.
    setenv("TEMP", "missing", 1);
    setenv("TMP", "second", 1);

    EXPECT_EQ(CreateTempFile("scan"), fs::current_path() / "second/scan");
    EXPECT_EQ(fs::file_size("second/scan"), 0);
    EXPECT_EQ(fs::status("second/scan").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TempFile, TakesTheSystemsTemporaryDirectoryAfterTmpAndBeforeTheWorkingOne) {
    for (const char* name : {"tmpdir", "tmp"}) fs::create_directory(name);
    setenv("TMPDIR", "tmpdir", 1);
    EXPECT_EQ(CreateTempFile("scan"), fs::current_path() / "tmpdir/scan");
    setenv("TMP", "tmp", 1);
    EXPECT_EQ(CreateTempFile("scan"), fs::current_path() / "tmp/scan");
    EXPECT_FALSE(fs::exists("scan"));
}

TEST_F(TempFile, NeverEmptiesWhatALinkPointsTo) {
    std::ofstream("victim") << "precious";
    fs::create_symlink("victim", "soft");
    fs::create_hard_link("victim", "hard");
    setenv("TMPDIR", directory.Path().c_str(), 1);

    for (const char* name : {"soft", "hard"}) {
        const auto path = CreateTempFile(name);
        ASSERT_TRUE(path.has_value());
        // A name taken by a link leads to a file in a directory that only its owner may enter.
        EXPECT_EQ(fs::status(fs::path(*path).parent_path()).permissions(), fs::perms::owner_all);
    }
    EXPECT_EQ(directory.Read("victim"), "precious");
    EXPECT_EQ(CreateTempFile("no/such/directory"), std::nullopt);
}

TEST_F(TempFile, LeavesAnotherUsersFileAlone) {
    constexpr uid_t kNobody = 65534;
    std::ofstream("theirs") << "theirs";
    // Without the right to chown, the case cannot be set up, so the test is skipped rather than
    // passed.
    if (chown("theirs", kNobody, kNobody) != 0) GTEST_SKIP() << "only a superuser can give a file away";
    setenv("TMPDIR", directory.Path().c_str(), 1);

    const auto path = CreateTempFile("theirs");
    ASSERT_TRUE(path.has_value());
    EXPECT_NE(fs::path(*path).parent_path(), fs::current_path());
    EXPECT_EQ(directory.Read("theirs"), "theirs");
}

}  // namespace
