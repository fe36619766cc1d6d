/*
 * Takes a barcode record through its whole life: to text and back, to an image file, and from a
 * simulated scan of the printed image back to the record. The text tests compare whole records and
 * probe the field counts that the parser accepts. In the image tests a scan is put in the global
 * gCisImage, DetectBarcodeImage cuts the code out of it into a file, and ReadBarcodeData reads
 * that file, so the calls must come in this order. The failure tests pin the error number of each
 * step.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <opencv2/imgcodecs.hpp>

#include "core/cquillmarcore.h"
#include "core/recognition/barcodetext.h"
#include "imaging/cisimage.h"
#include "simulator/sheet/scanner.h"
#include "support/filesizelimit.h"
#include "support/scratchdirectory.h"

namespace {

// The text form of kSample. Numbers are decimal up to the areas and hexadecimal behind them: 30002
// joins value3High 3 and value3Low 2, the low one taking the last four digits.
constexpr const char* kSampleText = "ZR-5:001:SIXTEEN-LETTERS.:3:2:130:2:10:10:100:5:7:30:BFFF:1A:30002:8FF:4:Proof 7";

// The chartId is 16 characters long, and the texts and areas not named here are zero, which the
// byte comparison relies on.
constexpr ZR5_BarcodeData kSample = {
    .deviceName = {'Z', 'R', '-', '5'},
    .formatCode = "001",
    .chartId = {'S', 'I', 'X', 'T', 'E', 'E', 'N', '-', 'L', 'E', 'T', 'T', 'E', 'R', 'S', '.'},
    .pageCount = 3,
    .pageNo = 2,
    .patchCount = 130,
    .areaCount = 2,
    .areas = {{10, 10, 100}, {5, 7, 30}},
    .flags1 = 0xBFFF,
    .flags2 = 0x1A,
    .value3Low = 2,
    .value3High = 3,
    .flags4 = 0x8FF,
    .value5 = 4,
    .comment = "Proof 7"};

// Compares each byte, so characters behind the end of a text and areas beyond areaCount count as
// well.
bool AreEqual(const ZR5_BarcodeData& a, const ZR5_BarcodeData& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Filled with ones, so that a field which the parser neither sets nor clears shows up in AreEqual.
ZR5_BarcodeData DirtyRecord() {
    ZR5_BarcodeData data;
    std::memset(&data, 1, sizeof(data));
    return data;
}

// Calls itself until the count is 0, so the count must not be negative.
std::string Repeat(const std::string& text, int count) { return count == 0 ? "" : text + Repeat(text, count - 1); }

TEST(BarcodeText, HoldsEveryFieldOfTheRecord) {
    EXPECT_EQ(FormatBarcodeText(kSample), kSampleText);
    ZR5_BarcodeData parsed = DirtyRecord();
    EXPECT_EQ(ParseBarcodeText(kSampleText, parsed), kOk);
    EXPECT_TRUE(AreEqual(parsed, kSample));
}

TEST(BarcodeText, HoldsTheFieldsOfAShortFormRecord) {
    // The short form carries only the device name, the format code and the comment; chartId,
    // counts, areas and flags of kSample must not reach the text.
    ZR5_BarcodeData data = kSample;
    std::strcpy(data.formatCode, "011");
    std::ranges::fill(data.comment, 'C');
    const std::string text = "ZR-5:011:" + std::string(80, 'C');
    EXPECT_EQ(FormatBarcodeText(data), text);

    ZR5_BarcodeData expected{};
    std::strcpy(expected.formatCode, "011");
    std::copy_n(kSample.deviceName, 4, expected.deviceName);
    std::fill_n(expected.comment, 80, 'C');
    // Starts cleared and not dirty, because the short form leaves fields it does not carry as they
    // were; the next test but one shows this with pageNo.
    ZR5_BarcodeData parsed{};
    ASSERT_EQ(ParseBarcodeText(text, parsed), kOk);
    EXPECT_TRUE(AreEqual(parsed, expected));
}

TEST(BarcodeText, KeepsAllOfFiftyLargeAreas) {
    ZR5_BarcodeData data = kSample;
    data.areaCount = AREA_MAX;
    // Each of the 150 area numbers has two to five digits, which makes a long text that must come
    // back without loss.
    std::ranges::fill(data.areas, ZR5_AreaLayout{250, 60, 15000});
    std::ranges::fill(data.comment, 'c');
    ZR5_BarcodeData parsed = DirtyRecord();
    EXPECT_EQ(ParseBarcodeText(FormatBarcodeText(data).value(), parsed), kOk);
    EXPECT_TRUE(AreEqual(parsed, data));
}

TEST(BarcodeText, ReadsTheShortAndThePaddedForm) {
    ZR5_BarcodeData data{};
    data.pageNo = 9;
    // A code of 0110 is read as the short form as well, and the comment of 90 characters is cut to
    // 80.
    EXPECT_EQ(ParseBarcodeText("ZR-5:0110:" + std::string(90, 'x'), data), kOk);
    EXPECT_EQ(data.comment, std::string(80, 'x'));
    EXPECT_EQ(data.pageNo, 9);

    // The area count is 1, yet ten areas are written: 2:3:6 and nine of zeros. The parser must
    // step over the padding to find flags1 at A and value5 at E.
    EXPECT_EQ(ParseBarcodeText("A:1:B:1:1:6:1:2:3:6:" + Repeat("0:0:0:", 9) + "A:B:C:D:E:", data), kOk);
    EXPECT_EQ(data.areas[0].patchCount, 6);
    EXPECT_EQ(data.flags1, 0xA);
    EXPECT_EQ(data.value5, 0xE);
    EXPECT_STREQ(data.comment, "");
}

TEST(BarcodeText, RefusesTextsWhoseFieldsDoNotAddUp) {
    const std::string head = "A:1:B:1:1:6:";
    // Behind the head come the area count, three fields for each area and five more, each closed
    // by a colon. Three areas thus need 9 + 5 = 14 fields, and a last one without its colon does
    // not count. 4294967297 is 2^32 + 1, which would pass for 1 in 32 bits, and exactly the 3 + 5
    // = 8 fields of one area follow it.
    const std::vector<std::pair<std::string, ErrorCode>> cases = {
        {"", 2115},
        {":::", 2115},
        {"ZR-5:011", 2090},
        {head + "3:" + Repeat("1:", 14), kOk},
        {head + "3:" + Repeat("1:", 13) + "1", 2115},
        {"A:1::1:1:6:3:" + Repeat("9:", 14), 2115},  // the empty field is lost
        {head + "-1:" + Repeat("1:", 35), 2115},
        {head + "51:" + Repeat("1:", 158), 2115},
        {head + "4294967297:" + Repeat("1:", 8), 2115},
        {head + "1:" + Repeat("1:", 157), 2115},
    };
    for (const auto& [text, expected] : cases) {
        ZR5_BarcodeData data{};
        EXPECT_EQ(ParseBarcodeText(text, data), expected) << text;
        // Holds after a refusal too, so a loop over areaCount stays within the array.
        EXPECT_LE(data.areaCount, AREA_MAX) << text;
    }
}

TEST(BarcodeImage, TakesTheNextVersionForATextThatFillsOne) {
    const ScratchDirectory directory;
    // With a magnification of 8 the sides are 232 / 8 = 29 and 264 / 8 = 33 modules. A text of 21
    // + 3 = 24 characters keeps the smaller code, and the 25th character moves it to the next.
    for (const auto& [comment, side] : {std::pair{"ABC", 232}, {"ABCD", 264}}) {
        ZR5_BarcodeData data{};  // 21 characters of its own
        std::strcpy(data.comment, comment);
        ASSERT_EQ(CQuillmarCore::CreateBarcodeImage("code.bmp", data, 0, 8), kOk);
        EXPECT_EQ(cv::imread("code.bmp").size(), cv::Size(side, side));
    }
}

TEST(BarcodeImage, SurvivesPrintingAndScanning) {
    const ScratchDirectory directory;
    // One pass for each level from 0 to 3, paired with its own magnification and number of quarter
    // turns, so the four orientations are covered as well.
    for (const auto& [level, magnification, turns] : {std::tuple{0, 7, 0}, {1, 8, 1}, {2, 9, 2}, {3, 10, 3}}) {
        ASSERT_EQ(CQuillmarCore::CreateBarcodeImage("printed.png", kSample, level, magnification), kOk);
        const sim::SheetDesign design = {.size = sim::kA5,
                                         .areas = {{.origin = {30, 90}, .rows = 6}},
                                         .pictures = {{{25, 25}, cv::imread("printed.png", cv::IMREAD_GRAYSCALE)}}};
        CQuillmarCore core;
        // DetectBarcodeImage is handed no image; it searches this global one, which must be set
        // first.
        gCisImage = sim::Scanner(design, {.skew = 1, .quarterTurns = turns}).Scan();

        AlgoResult search = AlgoResult::FAILURE;
        ZR5_BarcodeData read = DirtyRecord();
        ASSERT_EQ(core.DetectBarcodeImage("scanned.bmp", search), kOk) << level;
        ASSERT_EQ(CQuillmarCore::ReadBarcodeData(read, "scanned.bmp"), kOk);
        EXPECT_TRUE(AreEqual(read, kSample));
    }
}

// The job reads the code back from its file, so a file that cannot be written ends it, and the host learns why.
TEST(BarcodeImage, NamesTheFileAndTheTrueErrorOfADiskThatIsFull) {
    const ScratchDiagnostics diagnostics;  // the logs' own file calls must not hide the error
    ASSERT_EQ(CQuillmarCore::CreateBarcodeImage("printed.png", kSample, 0, 7), kOk);
    const sim::SheetDesign design = {.size = sim::kA5,
                                     .areas = {{.origin = {30, 90}, .rows = 6}},
                                     .pictures = {{{25, 25}, cv::imread("printed.png", cv::IMREAD_GRAYSCALE)}}};
    CQuillmarCore core;
    gCisImage = sim::Scanner(design, {.skew = 1}).Scan();
    AlgoResult search = AlgoResult::FAILURE;
    {
        // The limit starts only here, since printed.png had to be written in full before; it ends
        // with the block. It is what makes the write fail with EFBIG.
        const FileSizeLimit limit;
        testing::internal::CaptureStderr();
        EXPECT_NE(core.DetectBarcodeImage("code.bmp", search), kOk);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(search, AlgoResult::FILE_WRITE_ERROR) << "a code that was not saved is not found";
    int32_t error = 0;
    const char* name = nullptr;
    EXPECT_EQ(core.GetPremeasurementError(&error, &name), PREMEASURE_E_FILE_WRITE_ERROR);
    EXPECT_EQ(error, EFBIG);
    EXPECT_STREQ(name, "code.bmp");
}

TEST(BarcodeImage, NamesEachFailure) {
    const ScratchDirectory directory;
    ZR5_BarcodeData data = kSample;
    // Levels end at 3.
    EXPECT_EQ(CQuillmarCore::CreateBarcodeImage("code.bmp", data, 4, 8), 1);
    EXPECT_EQ(CQuillmarCore::CreateBarcodeImage("missing/code.bmp", data, 0, 8), 13002);
    EXPECT_EQ(CQuillmarCore::CreateBarcodeImage("code.bmp", data, 0, UINT32_MAX), 13002);
    data.areaCount = AREA_MAX;
    // 2^31 has ten digits, so 50 areas give 50 * 3 * 11 = 1650 characters with their colons, more
    // than a code of level 3 holds.
    std::ranges::fill(data.areas, ZR5_AreaLayout{1U << 31, 1U << 31, 1U << 31});
    EXPECT_EQ(CQuillmarCore::CreateBarcodeImage("code.bmp", data, 3, 8), 2);
    data.areaCount = AREA_MAX + 1;
    EXPECT_EQ(CQuillmarCore::CreateBarcodeImage("code.bmp", data, 0, 8), 1009);

    // None of the calls above left a code.bmp, so there is nothing to open; the blank picture
    // written next can be opened but holds no code.
    EXPECT_EQ(CQuillmarCore::ReadBarcodeData(data, "code.bmp"), 13003);
    cv::imwrite("code.bmp", cv::Mat1b(50, 50, 255));
    EXPECT_EQ(CQuillmarCore::ReadBarcodeData(data, "code.bmp"), 13004);
}

}  // namespace
