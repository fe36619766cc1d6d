// Whole files written for the host: a failed write leaves nothing broken under the name that it asked for.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/filesizelimit.h"
#include "support/scratchdirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;
constexpr fs::perms kSticky = fs::perms::all | fs::perms::sticky_bit;

std::string Contents(const fs::path& path) { return (std::ostringstream() << std::ifstream(path).rdbuf()).str(); }

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(WholeFile, ThatCannotBeWrittenLeavesNoNewFileAndAnOldOneAsItWas) {
    const ScratchDirectory directory;
    const std::string longName = std::string(250, 'n') + ".bmp";  // a folder holds names of up to 255 bytes
    for (const std::string& name : {std::string("old.bmp"), longName}) std::ofstream(name) << "old";
    fs::create_symlink("old.bmp", "link.bmp");
    const std::string large(1000, 'n');
    {
        const FileSizeLimit limit;
        for (const std::string& path :
             {std::string("new.bmp"), std::string("old.bmp"), std::string("link.bmp"), longName}) {
            EXPECT_FALSE(platform::WriteWholeFile(path, BytesOf(large))) << path;
            EXPECT_EQ(errno, EFBIG) << path;
        }
    }
    for (const std::string& name : {std::string("old.bmp"), longName}) EXPECT_EQ(Contents(name), "old") << name;
    EXPECT_EQ(directory.Files().size(), 3) << "the old files and a link, and nothing beside them";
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

TEST(WholeFile, TakesThePlaceOfAnOldOneAndKeepsItsGroup) {
    const ScratchDirectory directory;
    std::ofstream("old.bmp") << "old";
    struct stat before {};
    ASSERT_EQ(stat("old.bmp", &before), 0);
    const gid_t group = before.st_gid == 0 ? 1 : 0;  // root may give any group; another user one of its own
    if (chown("old.bmp", static_cast<uid_t>(-1), group) != 0) GTEST_SKIP() << "this user has no second group";

    ASSERT_TRUE(platform::WriteWholeFile("old.bmp", BytesOf("new")));
    EXPECT_EQ(Contents("old.bmp"), "new");
    struct stat after {};
    ASSERT_EQ(stat("old.bmp", &after), 0);
    EXPECT_EQ(after.st_gid, group);
}

TEST(WholeFile, OfItsOwnerThatIsClosedToWritingIsNotReplaced) {
    const ScratchDirectory directory;
    std::ofstream("old.bmp") << "old";
    fs::permissions("old.bmp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct stat before {};
    ASSERT_EQ(stat("old.bmp", &before), 0);

    // Whoever may write a closed file anyway writes it in place; anyone else is refused, as by any other write.
    const bool mayWriteAnyway = access("old.bmp", W_OK) == 0;
    EXPECT_EQ(platform::WriteWholeFile("old.bmp", BytesOf("new")), mayWriteAnyway);
    EXPECT_EQ(Contents("old.bmp"), mayWriteAnyway ? "new" : "old");
    struct stat after {};
    ASSERT_EQ(stat("old.bmp", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced by another";
    EXPECT_EQ(directory.Files().size(), 1);
}

TEST(WholeFile, ThatIsAPipeIsNotWaitedFor) {
    const ScratchDirectory directory;
    ASSERT_EQ(mkfifo("pipe.bmp", S_IRUSR | S_IWUSR), 0);
    auto write = std::async(std::launch::async, [] {
        const bool isWritten = platform::WriteWholeFile("pipe.bmp", BytesOf("new"));
        return std::pair(isWritten, errno);
    });
    if (write.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        const int reader = open("pipe.bmp", O_RDWR);  // lets the write go on, and takes what it writes
        write.wait();
        close(reader);
        FAIL() << "the write waited for a reader";
    }
    EXPECT_EQ(write.get(), std::pair(false, ENXIO));
}

TEST(WholeFile, ThatIsAPipeWithAReaderTakesEveryByte) {
    const ScratchDirectory directory;
    ASSERT_EQ(mkfifo("pipe.bmp", S_IRUSR | S_IWUSR), 0);
    constexpr size_t kLargeSize = 9'000'000;  // far more than a pipe holds
    const std::vector<uint8_t> large(kLargeSize, 'p');
    auto read = std::async(std::launch::async, [] {
        std::string received;
        const int reader = open("pipe.bmp", O_RDONLY);  // waits for the writer
        char piece[4096];
        for (ssize_t count = 0; (count = ::read(reader, piece, sizeof piece)) > 0;) received.append(piece, count);
        close(reader);
        return received;
    });
    // The writer may come before the reader has opened the pipe, and then fails at once (ENXIO).
    while (!platform::WriteWholeFile("pipe.bmp", large)) ASSERT_EQ(errno, ENXIO);
    EXPECT_EQ(read.get().size(), large.size());
}

TEST(WholeFile, ThatIsAnOpenPipeBehindTheCallersOwnLinkIsWritten) {
    const ScratchDirectory directory;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // "/dev/fd/N" leads, as "/dev/stdout" does, to the kernel's link "/proc/self/fd/N", whose text is "pipe:[...]".
    fs::create_symlink("/dev/fd/" + std::to_string(ends[1]), "out.bmp");

    const bool isWritten = platform::WriteWholeFile("out.bmp", BytesOf("new"));
    const int reason = errno;
    close(ends[1]);
    std::string received(16, '\0');
    received.resize(std::max<ssize_t>(read(ends[0], received.data(), received.size()), 0));
    close(ends[0]);
    EXPECT_TRUE(isWritten) << std::strerror(reason);
    EXPECT_EQ(received, "new");
}

TEST(WholeFile, UnderSeveralNamesIsReplacedUnderTheNameWritten) {
    const ScratchDirectory directory;
    std::ofstream("mine.bmp") << "mine";
    fs::create_directory("shared");
    fs::create_hard_link("mine.bmp", "shared/other.bmp");  // as another user may, where the kernel allows it

    ASSERT_TRUE(platform::WriteWholeFile("shared/other.bmp", BytesOf("new")));
    EXPECT_EQ(Contents("shared/other.bmp"), "new");
    EXPECT_EQ(Contents("mine.bmp"), "mine");
}

/// A file of another user's in a sticky folder that others may write, which she may drain or read.
struct ForeignFile {
    const char* what;
    bool isPipe;
    fs::perms folderMode;
    bool isWritten;
};

class ForeignFiles : public testing::TestWithParam<ForeignFile> {};

TEST_P(ForeignFiles, InAStickyFolderAreWrittenAsTheKernelWouldWriteThem) {
    if (geteuid() != kRoot) GTEST_SKIP() << "only a superuser can give a file to another user";
    const ForeignFile& file = GetParam();
    const ScratchDirectory directory;
    fs::create_directory("shared");
    fs::permissions("shared", file.folderMode);
    constexpr mode_t kEveryone = 0666;
    if (file.isPipe) {
        ASSERT_EQ(mkfifo("shared/hers.bmp", kEveryone), 0);
    } else {
        std::ofstream("shared/hers.bmp") << "hers";
    }
    ASSERT_EQ(chown("shared/hers.bmp", kNobody, kNobody), 0);
    ASSERT_EQ(chmod("shared/hers.bmp", kEveryone), 0);
    const int reader = file.isPipe ? open("shared/hers.bmp", O_RDONLY | O_NONBLOCK) : -1;  // she holds it open

    const bool isWritten = platform::WriteWholeFile("shared/hers.bmp", BytesOf("new"));
    const int reason = errno;
    std::string received(16, '\0');
    if (file.isPipe) received.resize(std::max<ssize_t>(read(reader, received.data(), received.size()), 0));
    if (reader >= 0) close(reader);
    EXPECT_EQ(std::pair(isWritten, isWritten ? 0 : reason), std::pair(file.isWritten, file.isWritten ? 0 : EACCES));
    EXPECT_EQ(file.isPipe ? received : Contents("shared/hers.bmp"),
              file.isWritten ? "new" : (file.isPipe ? "" : "hers"));
}

constexpr fs::perms kGroupSticky = fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit;

INSTANTIATE_TEST_SUITE_P(WholeFile, ForeignFiles,
                         testing::Values(ForeignFile{"PipeInAFolderThatEveryoneMayWrite", true, kSticky, false},
                                         ForeignFile{"PipeInAFolderThatAGroupMayWrite", true, kGroupSticky, false},
                                         ForeignFile{"FileInAFolderThatEveryoneMayWrite", false, kSticky, false},
                                         ForeignFile{"FileInAFolderThatAGroupMayWrite", false, kGroupSticky, false},
                                         ForeignFile{"PipeInAFolderThatIsNotSticky", true, fs::perms::all, true},
                                         ForeignFile{"FileInAFolderThatIsNotSticky", false, fs::perms::all, true}),
                         [](const testing::TestParamInfo<ForeignFile>& info) { return info.param.what; });

/// A link that another user has planted where the library writes, in the manner of a shell redirection under the
/// kernel's rule: a link that the path ends in, in a sticky folder that everyone may write, is followed only when it is
/// the writer's or the folder owner's. A link on the way to the file's folder is followed as the kernel follows it.
struct PlantedLink {
    const char* what;
    const char* path;  ///< Written to, from the working directory, where "mine.bmp" is the writer's file.
    uid_t linkOwner;  ///< Of the links "shared/link", to the working directory's "mine.bmp", and "shared/folder" to it.
    uid_t folderOwner;  ///< Of the folder "shared".
    fs::perms folderMode;
    bool isFollowed;
};

class PlantedLinks : public testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinks, AreFollowedAsTheKernelWouldFollowThem) {
    if (geteuid() != kRoot) GTEST_SKIP() << "only a superuser can give a link to another user";
    const PlantedLink& link = GetParam();
    const ScratchDirectory directory;
    std::ofstream("mine.bmp") << "mine";
    fs::create_directory("shared");
    fs::create_symlink("../mine.bmp", "shared/link");
    fs::create_symlink("..", "shared/folder");
    fs::create_symlink("shared/link", "mylink.bmp");  // the writer's own, which leads on to the planted one
    for (const char* name : {"shared/link", "shared/folder"})
        ASSERT_EQ(lchown(name, link.linkOwner, link.linkOwner), 0);
    ASSERT_EQ(chown("shared", link.folderOwner, link.folderOwner), 0);
    fs::permissions("shared", link.folderMode);

    const bool isWritten = platform::WriteWholeFile(link.path, BytesOf("new"));
    EXPECT_EQ(std::pair(isWritten, isWritten ? 0 : errno), std::pair(link.isFollowed, link.isFollowed ? 0 : EACCES));
    EXPECT_EQ(Contents("mine.bmp"), link.isFollowed ? "new" : "mine");
    EXPECT_TRUE(fs::is_symlink("shared/link"));
}

INSTANTIATE_TEST_SUITE_P(
    WholeFile, PlantedLinks,
    testing::Values(PlantedLink{"AnotherUsersInASharedFolder", "shared/link", kNobody, kRoot, kSticky, false},
                    PlantedLink{"AnotherUsersBehindOwn", "mylink.bmp", kNobody, kRoot, kSticky, false},
                    PlantedLink{"AnotherUsersOnTheWay", "shared/folder/mine.bmp", kNobody, kRoot, kSticky, true},
                    PlantedLink{"OwnInASharedFolder", "shared/link", kRoot, kRoot, kSticky, true},
                    PlantedLink{"TheSharedFoldersOwners", "shared/link", kNobody, kNobody, kSticky, true},
                    PlantedLink{"AnotherUsersInAFolderThatIsNotSticky", "shared/link", kNobody, kRoot, fs::perms::all,
                                false},
                    PlantedLink{"AnotherUsersInAFolderThatItsGroupMayWrite", "shared/link", kNobody, kRoot,
                                fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid, false},
                    PlantedLink{"AnotherUsersInAStickyFolderThatItsGroupMayWrite", "shared/link", kNobody, kRoot,
                                fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit, false},
                    PlantedLink{"AnotherUsersInAFolderThatOnlyItsOwnerMayWrite", "shared/link", kNobody, kRoot,
                                fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, true}),
    [](const testing::TestParamInfo<PlantedLink>& info) { return info.param.what; });

}  // namespace
