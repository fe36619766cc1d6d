// The picture of a sheet's QR code goes to a file in the working directory, which others may share: whatever another
// user does with its name meanwhile, the code read is the sheet's, and nothing waits for her. A path that the host
// gives is written as any file of the host's is.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "rig.h"
#include "simulator/sheet/qrcode.h"
#include "simulator/sheet/scanner.h"
#include "support/scratchdirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPicturePath = "$_DebugQRcode.bmp";
constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;

/// Her own chart's code, that she would have read in place of the sheet's.
std::string EvilPicture() {
    const ZR5_BarcodeData evil = {{'Z', 'R', '-', '5'}, "010", "EVIL", 9, 7, 6, 1, {{2, 3, 6}}, 0, 0, 0, 0, 0, 0, ""};
    EXPECT_EQ(JIG_WriteBarcodeData("evil.bmp", &evil, In(1), In(1)), 0U);
    std::string bytes = (std::ostringstream() << std::ifstream("evil.bmp", std::ios::binary).rdbuf()).str();
    fs::remove("evil.bmp");
    return bytes;
}

/// Gives what she makes to another user, where that can be done.
void GiveAway(const char* path) {
    if (geteuid() == kRoot) static_cast<void>(lchown(path, kNobody, kNobody));
}

/// What she does each time the library has put a file of its own under the name.
using Attack = void (*)(const std::string& evilPicture);

void RenamePictureOverIt(const std::string& evilPicture) {
    std::ofstream("evil.tmp", std::ios::binary) << evilPicture;
    GiveAway("evil.tmp");
    rename("evil.tmp", kPicturePath);
}

void PutPipeInItsPlace(const std::string&) {
    unlink(kPicturePath);
    if (mkfifo(kPicturePath, 0666) == 0) GiveAway(kPicturePath);
}

/// Whether the name holds a plain file that she did not put there.
bool HoldsTheLibrarysFile(std::optional<ino_t>& hers) {
    struct stat status {};
    if (lstat(kPicturePath, &status) != 0) return false;
    if (S_ISFIFO(status.st_mode) || status.st_ino == hers) return false;
    return S_ISREG(status.st_mode);
}

struct PictureAttack {
    const char* what;
    Attack attack;
};

class PictureAttacks : public testing::TestWithParam<PictureAttack> {};

TEST_P(PictureAttacks, NeitherChangeTheCodeReadNorBlockThePreMeasurement) {
    const ScratchDirectory scratch;
    const sim::SheetDesign design = {.size = sim::kA6,
                                     .areas = {{.origin = {20, 20}, .rows = 6, .cols = 8}},
                                     .pictures = {sim::QrPicture({20, 90}, sim::EncodeQrModules("ZR-5:011:SHEET"))}};
    const cv::Mat scan = sim::Scanner(design, {.skew = 1}).Scan();
    const std::string evilPicture = EvilPicture();

    std::atomic<bool> isAttacking = true;
    std::thread attacker([&] {
        std::optional<ino_t> hers;
        while (isAttacking) {
            if (!HoldsTheLibrarysFile(hers)) continue;
            GetParam().attack(evilPicture);
            struct stat status {};
            if (lstat(kPicturePath, &status) == 0) hers = status.st_ino;
        }
    });
    const JIG_PreMeasurementInput input = {scan.data, ZR5_CIS_WIDTH, static_cast<uint32_t>(scan.rows),
                                           ZR5_PREMEASURE_AUTO, ZR5_SAMPLES_1};
    JIG_PreMeasurementResult result{};
    auto call = std::async(std::launch::async, [&] { return JIG_PreMeasurement(&result, &input); });
    const bool isBlocked = call.wait_for(std::chrono::seconds(60)) == std::future_status::timeout;
    isAttacking = false;
    attacker.join();
    // A reader that waits for a writer of her pipe is let go: it reads nothing.
    while (call.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
        const int writer = open(kPicturePath, O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    }
    ASSERT_FALSE(isBlocked) << "the pre-measurement waited for a writer of her pipe";
    ASSERT_EQ(call.get(), 0U);
    EXPECT_EQ(result.barcodeFound, 1U);
    EXPECT_STREQ(result.barcode.comment, "SHEET") << result.barcode.chartId;
}

INSTANTIATE_TEST_SUITE_P(QrPicture, PictureAttacks,
                         testing::Values(PictureAttack{"RenamesHerPictureOverIt", RenamePictureOverIt},
                                         PictureAttack{"PutsAPipeInItsPlace", PutPipeInItsPlace}),
                         [](const testing::TestParamInfo<PictureAttack>& info) { return info.param.what; });

cv::Mat ScanWithQrCode() {
    const sim::SheetDesign design = {.size = sim::kA6,
                                     .areas = {{.origin = {20, 20}, .rows = 6, .cols = 8}},
                                     .pictures = {sim::QrPicture({20, 90}, sim::EncodeQrModules("ZR-5:011:SHEET"))}};
    return sim::Scanner(design, {.skew = 1}).Scan();
}

/// The QR result of a pre-measurement that writes its picture to `path`.
uint32_t PreMeasureInto(const char* path) {
    const cv::Mat scan = ScanWithQrCode();
    JIG_PatchPositionData* record = nullptr;
    uint32_t qrResult = 0;
    EXPECT_EQ(JIG_GetPatchPositionData(scan.data, ZR5_CIS_WIDTH, scan.rows, In<uint8_t>(ZR5_SAMPLES_1), &record, path,
                                       1, &qrResult),
              0U);
    return qrResult;
}

std::string Contents(const char* path) {
    return (std::ostringstream() << std::ifstream(path, std::ios::binary).rdbuf()).str();
}

/// A path of the host's, which leads to its file "mine.bmp".
struct HostPath {
    const char* what;
    const char* path;
    bool isAnotherUsersLink;  ///< "shared/link", in a sticky folder that everyone may write, is given to `nobody`.
    bool isWritten;
};

class HostPaths : public testing::TestWithParam<HostPath> {};

TEST_P(HostPaths, AreWrittenAsAnyFileOfTheHostsIs) {
    const HostPath& host = GetParam();
    if (host.isAnotherUsersLink && geteuid() != kRoot) {
        GTEST_SKIP() << "only a superuser can give a link to another user";
    }
    const ScratchDirectory scratch;
    constexpr fs::perms kMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    std::ofstream("mine.bmp") << "mine";
    fs::permissions("mine.bmp", kMode);
    fs::create_symlink("mine.bmp", "link.bmp");
    fs::create_directory("shared");
    fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink("../mine.bmp", "shared/link");
    if (host.isAnotherUsersLink) {
        ASSERT_EQ(lchown("shared/link", kNobody, kNobody), 0);
    }

    constexpr uint32_t kFound = 1;
    constexpr uint32_t kNotWritten = 22;
    EXPECT_EQ(PreMeasureInto(host.path), host.isWritten ? kFound : kNotWritten);
    EXPECT_EQ(Contents("mine.bmp").substr(0, 2), host.isWritten ? "BM" : "mi");
    EXPECT_EQ(fs::status("mine.bmp").permissions(), kMode);
    EXPECT_TRUE(fs::is_symlink("link.bmp") && fs::is_symlink("shared/link"));
}

INSTANTIATE_TEST_SUITE_P(QrPicture, HostPaths,
                         testing::Values(HostPath{"TheHostsFile", "mine.bmp", false, true},
                                         HostPath{"TheHostsOwnLink", "link.bmp", false, true},
                                         HostPath{"AnotherUsersLinkInASharedFolder", "shared/link", true, false}),
                         [](const testing::TestParamInfo<HostPath>& info) { return info.param.what; });

TEST(QrPicture, AtAHostsPipeWithAReaderArrivesWhole) {
    const ScratchDirectory scratch;
    ASSERT_EQ(mkfifo("code.bmp", 0600), 0);
    const int reader = open("code.bmp", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(PreMeasureInto("code.bmp"), 1U);
    std::string received(1 << 16, '\0');  // a picture of one pixel a module fits in the pipe
    received.resize(std::max<ssize_t>(read(reader, received.data(), received.size()), 0));
    close(reader);
    ASSERT_GE(received.size(), 6U);
    uint32_t statedSize = 0;  // a bitmap file states its size, little-endian, after its "BM"
    std::memcpy(&statedSize, received.data() + 2, sizeof statedSize);
    EXPECT_EQ(received.substr(0, 2), "BM");
    EXPECT_EQ(received.size(), statedSize);
}

TEST(QrPicture, InAPipeIsNotWaitedFor) {
    const ScratchDirectory scratch;
    ASSERT_EQ(mkfifo("code.bmp", 0600), 0);
    ZR5_BarcodeData read{};
    auto call = std::async(std::launch::async, [&] { return JIG_ReadBarcodeData(&read, "code.bmp"); });
    const bool isBlocked = call.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    while (call.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
        const int writer = open("code.bmp", O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    }
    EXPECT_FALSE(isBlocked) << "the read waited for a writer";
    EXPECT_EQ(call.get(), 13003U);
}

}  // namespace
