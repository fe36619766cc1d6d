/*
 * Writes QR codes to image files and reads them back, checking texts, pixel layout and result
 * codes. Encode and Decode wrap the two library calls around one file name, so that a test encodes
 * first and Decode reads whatever was written there last. Codes drawn by the simulator's encoder
 * check the reader independently of the writer.
 */
#include "barcode/barcodemanager.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "simulator/sheet/qrcode.h"
#include "support/scratchdirectory.h"

namespace {

// The name is relative, so each test holds a ScratchDirectory for as long as it uses files.
constexpr const char* kPath = "code.bmp";

/// The text, or the result code in brackets.
std::string Decode(int32_t capacity = 2048) {
    // Filled without a terminator, so that the text ends properly only if QRDecode writes one.
    std::vector<char> text(capacity, '?');
    const int32_t result = QRDecode(text.data(), &capacity, kPath);
    return result == QR_OK ? text.data() : "[" + std::to_string(result) + "]";
}

int32_t Encode(const std::string& text, uint32_t level, uint32_t size, const char* path = kPath) {
    return QREncode(path, text.c_str(), &level, &size);
}

std::string RandomText(size_t length, std::string_view alphabet) {
    cv::RNG random(length);
    std::string text;
    while (text.size() < length) text += alphabet[random(alphabet.size())];
    return text;
}

TEST(QrCodes, CarryEveryTextThatTheirLevelCanHold) {
    const ScratchDirectory directory;
    const struct {
        std::string_view alphabet;
        std::array<size_t, 4> capacity;  // of version 40 by level, ISO/IEC 18004
    } modes[] = {{"ABCXYZ0123456789:", {4296, 3391, 2420, 1852}}, {"abcXYZ09: _\xE4\xC3", {2953, 2331, 1663, 1273}}};
    for (const auto& mode : modes) {
        for (uint32_t level = 0; level < 4; ++level) {
            // 1273 and 1274 lie on either side of the second alphabet's limit at level 3, and 1852
            // is the first alphabet's limit there.
            for (const size_t length : {1, 25, 26, 300, 1273, 1274, 1852, 1999}) {
                SCOPED_TRACE(testing::Message() << "level " << level << ", length " << length);
                const std::string text = RandomText(length, mode.alphabet);
                const bool fits = length <= mode.capacity[level];
                // Version 40 is 177 modules wide, 185 with its quiet zone, so 400 pixels hold any
                // code and only capacity can make this fail.
                ASSERT_EQ(Encode(text, level, 400), fits ? QR_OK : QR_ENCODE_FAILED);
                EXPECT_TRUE(!fits || Decode() == text);
            }
        }
    }
}

TEST(QrEncode, CentresWholeModulesInTheSizeAskedFor) {
    const ScratchDirectory directory;
    ASSERT_EQ(Encode("ZR5", 3, 29 * 7 + 10), QR_OK);
    const cv::Mat image = cv::imread(kPath, cv::IMREAD_UNCHANGED);
    EXPECT_EQ(image.size(), cv::Size(213, 213));
    // The code has 21 modules and four of quiet zone on each side, 29 in all. At 7 pixels each
    // they take 203 of 213, which leaves 5 on each side: 5 + 4 * 7 = 33.
    EXPECT_EQ(cv::boundingRect(image == 0), cv::Rect(33, 33, 21 * 7, 21 * 7));

    // One pixel less than the 29 modules need, a level past 3, and a file extension that names no
    // image format.
    EXPECT_EQ(Encode("ZR5", 3, 28), QR_ENCODE_FAILED);
    EXPECT_EQ(Encode("ZR5", 4, 200), QR_ENCODE_FAILED);
    EXPECT_EQ(Encode("ZR5", 0, 200, "code.unknown"), QR_ENCODE_FAILED);
}

TEST(QrEncode, FailsOnAFullDiskWithoutAWord) {
    const ScratchDirectory directory;
    // Linux fails every write to this device for lack of space; the link gives it a name that
    // selects the PNG format.
    std::filesystem::create_symlink("/dev/full", "full.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Encode("ZR5", 0, 200, "full.png"), QR_ENCODE_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(QrDecode, ReadsCellImagesOfAnotherEncoderInEveryOrientation) {
    const ScratchDirectory directory;
    for (int version = 1; version <= 40; ++version) {
        for (int turns = 0; turns < 4; ++turns) {
            cv::Mat cells;
            const sim::Picture code = sim::QrPicture({}, sim::EncodeQrModules("ZR5:011:a", version), 1, turns);
            // One pixel per module is the smallest a code can be drawn.
            cv::copyMakeBorder(code.pixels, cells, 4, 4, 4, 4, cv::BORDER_CONSTANT, 255);
            cv::imwrite(kPath, cells);
            EXPECT_EQ(Decode(), "ZR5:011:a") << "version " << version << ", turns " << turns;
        }
    }
}

TEST(QrDecode, TellsAMissingFileFromAMissingText) {
    const ScratchDirectory directory;
    EXPECT_EQ(Decode(), "[1]");
    cv::imwrite(kPath, cv::Mat1b(29, 29, 255));
    EXPECT_EQ(Decode(), "[2]");
    ASSERT_EQ(Encode("ZR5", 0, 29), QR_OK);
    // Three characters need a fourth byte for the terminator.
    EXPECT_EQ(Decode(3), "[2]");
    EXPECT_EQ(Decode(4), "ZR5");
}

}  // namespace
