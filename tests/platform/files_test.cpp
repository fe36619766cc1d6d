// Whole files written for the host: a failed write leaves nothing broken under the name that it asked for.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/filesizelimit.h"
#include "support/scratchdirectory.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) { return (std::ostringstream() << std::ifstream(path).rdbuf()).str(); }

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(WholeFile, ThatCannotBeWrittenLeavesNoNewFileAndAnOldOneAsItWas) {
    const ScratchDirectory directory;
    std::ofstream("old.bmp") << "old";
    fs::create_symlink("old.bmp", "link.bmp");
    const std::string large(1000, 'n');
    {
        const FileSizeLimit limit;
        for (const char* path : {"new.bmp", "old.bmp", "link.bmp"}) {
            EXPECT_FALSE(platform::WriteWholeFile(path, BytesOf(large))) << path;
            EXPECT_EQ(errno, EFBIG) << path;
        }
    }
    EXPECT_EQ(Contents("old.bmp"), "old");
    EXPECT_EQ(directory.Files().size(), 2) << "the old file and its link, and nothing beside them";
}

TEST(WholeFile, TakesThePlaceOfAnOldOneBehindALinkAndKeepsItsMode) {
    const ScratchDirectory directory;
    constexpr fs::perms kMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    std::ofstream("old.bmp") << "old";
    fs::permissions("old.bmp", kMode);
    fs::create_symlink("old.bmp", "link.bmp");

    ASSERT_TRUE(platform::WriteWholeFile("link.bmp", BytesOf("new")));
    EXPECT_TRUE(fs::is_symlink("link.bmp"));
    EXPECT_EQ(Contents("old.bmp"), "new");
    EXPECT_EQ(fs::status("old.bmp").permissions(), kMode);
    ASSERT_TRUE(platform::WriteWholeFile("new.bmp", BytesOf("first")));
    EXPECT_EQ(Contents("new.bmp"), "first");
    EXPECT_EQ(directory.Files().size(), 3);
}

TEST(WholeFile, TakesThePlaceOfAnOldOneWhoseNameLeavesNoRoomBesideIt) {
    const ScratchDirectory directory;
    const std::string name = std::string(250, 'n') + ".bmp";  // a folder holds names of up to 255 bytes
    std::ofstream(name) << "old";

    ASSERT_TRUE(platform::WriteWholeFile(name, BytesOf("new")));
    EXPECT_EQ(Contents(name), "new");
    EXPECT_EQ(directory.Files().size(), 1);
}

}  // namespace
