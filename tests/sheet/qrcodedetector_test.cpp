/*
 * Runs QRCodeDetector on drawn symbols whose modules are known. Candidate turns a module matrix
 * into a blurred, noisy picture as Print describes it, Sweep lets the detector try the parameter
 * pairs of kQRTables, and ShowsModules compares the cells read with the modules drawn. Further
 * tests look at the pair on which the sweep stops and at the result and log text for images that
 * must be refused.
 */
#include "sheet/qr/qrcodedetector.h"

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "qrtruth.h"
#include "support/scratchdirectory.h"

namespace {

using testing::HasSubstr;

struct Print {
    int pixelsPerModule = 8;
    int quarterTurns = 0;
    double tilt = 0;  // degrees
    int ink = 30;
    int margin = 12;  // pixels
};

/// The symbol as a scan shows it: blurred and noisy, with a little paper around it.
cv::Mat Candidate(const cv::Mat& modules, const Print& print = {}) {
    constexpr int kPaper = 210;
    cv::Mat image;
    // Maps black to the ink and white to the paper: with an ink of 30, 255 * (210 - 30) / 255 + 30
    // = 210. The picture stays in floating point until the noise has been added, so rounding
    // happens only once.
    sim::QrPicture({}, modules, print.pixelsPerModule, print.quarterTurns)
        .pixels.convertTo(image, CV_32F, (kPaper - print.ink) / 255.0, print.ink);
    cv::copyMakeBorder(image, image, print.margin, print.margin, print.margin, print.margin, cv::BORDER_CONSTANT,
                       kPaper);
    const cv::Point2f centre = cv::Point2f(image.size()) / 2;
    // warpAffine cannot work in place, hence the clone. Replicating the border fills the corners
    // opened by the tilt with paper.
    cv::warpAffine(image.clone(), image, cv::getRotationMatrix2D(centre, print.tilt, 1), image.size(), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    cv::GaussianBlur(image, image, {}, 0.8);
    cv::Mat noise(image.size(), CV_32F);
    // The fixed seed gives the same noise on each run.
    cv::RNG(1).fill(noise, cv::RNG::NORMAL, 0, 1.5);
    cv::Mat(image + noise).convertTo(image, CV_8U);
    return image;
}

AlgoResult Sweep(QRCodeDetector& detector) {
    QRParamIterator parameters(kQRTables);
    return detector.DetectQRCode(parameters);
}

TEST(QRCodeDetector, ReadsEveryModuleInAllOrientations) {
    for (const int version : {1, 2, 5, 9, 15}) {
        for (int turns = 0; turns < 4; ++turns) {
            const cv::Mat modules = sim::EncodeQrModules("chart " + std::to_string(turns), version);
            // The module size varies with version and turns between 7 and 10 pixels; version 1
            // unturned gets 7 + 1 % 4 = 8.
            QRCodeDetector detector(Candidate(modules, {7 + (version + turns) % 4, turns}), 0);
            ASSERT_EQ(Sweep(detector), AlgoResult::SUCCESS) << "version " << version << ", turns " << turns;
            EXPECT_TRUE(ShowsModules(detector.Cells(), modules, turns)) << "version " << version << ", turns " << turns;
        }
    }
}

TEST(QRCodeDetector, ReadsTheLargestVersion) {
    const cv::Mat modules = sim::EncodeQrModules("chart", 40);
    QRCodeDetector detector(Candidate(modules, {.pixelsPerModule = 5}), 0);
    ASSERT_EQ(Sweep(detector), AlgoResult::SUCCESS);
    EXPECT_TRUE(ShowsModules(detector.Cells(), modules));
}

TEST(QRCodeDetector, TurnsATiltedSymbolUprightWithoutTouchingTheCandidate) {
    // At 1.5 degrees a row of 45 modules drifts by more than a module, so it cannot be read as it lies.
    const cv::Mat modules = sim::EncodeQrModules("chart", 7);
    for (int turns = 0; turns < 4; ++turns) {
        const cv::Mat candidate =
            Candidate(modules, {.quarterTurns = turns, .tilt = turns < 2 ? 1.5 : -1.5, .margin = 18});
        // Copying a cv::Mat shares its pixels, so only a clone can show whether the detector wrote
        // into the candidate.
        const cv::Mat before = candidate.clone();
        QRCodeDetector detector(candidate, 0);
        ASSERT_EQ(Sweep(detector), AlgoResult::SUCCESS) << turns;
        EXPECT_TRUE(ShowsModules(detector.Cells(), modules, turns)) << turns;
        EXPECT_EQ(cv::countNonZero(candidate != before), 0);
    }
}

TEST(QRCodeDetector, IsNotMisledByDataThatMimicsAFourthFinderPattern) {
    cv::Mat modules = sim::EncodeQrModules("chart", 3);
    // Row 3 crosses the middle of the left-top finder; with the light module beside it that makes
    // 8 modules. Flipped, they end at the right edge, three rows from the bottom, with the light
    // module facing inwards. The half turn below then brings this imitation to the left-top
    // corner.
    const cv::Mat centreLineOfAFinder = modules(cv::Rect(0, 3, 8, 1));
    cv::flip(centreLineOfAFinder, modules(cv::Rect(modules.cols - 8, modules.rows - 3, 8, 1)), 1);
    QRCodeDetector detector(Candidate(modules, {.quarterTurns = 2}), 0);
    ASSERT_EQ(Sweep(detector), AlgoResult::SUCCESS);
    EXPECT_TRUE(ShowsModules(detector.Cells(), modules, 2));
}

TEST(QRCodeDetector, StopsTheSweepOnTheFirstPairThatFits) {
    QRCodeDetector detector(Candidate(sim::EncodeQrModules("chart", 2), {.ink = 100}), 0);  // A contrast of 110.
    QRParamIterator parameters(kQRTables);
    ASSERT_EQ(detector.DetectQRCode(parameters), AlgoResult::SUCCESS);
    // The contrast of 110 rules out 128, so the next entry, 96, succeeds with the first tolerance.
    EXPECT_EQ(parameters.Current(), (QRDetectedParams{0.25F, 96}));
}

TEST(QRCodeDetector, RefusesWhatIsNoSymbol) {
    const cv::Mat modules = sim::EncodeQrModules("chart", 2);
    cv::Mat flawedFinder = modules.clone();
    // Darkens one module in the light ring of the left-bottom finder.
    flawedFinder.at<uint8_t>(modules.rows - 2, 1) = 0;
    cv::Mat oblong;
    // Rows 12 to 15 occur twice, so the symbol keeps its 25 columns but has 16 + 13 = 29 rows.
    cv::vconcat(modules.rowRange(0, 16), modules.rowRange(12, 25), oblong);

    const struct {
        cv::Mat image;
        AlgoResult result;
        const char* log;
    } cases[] = {
        {{}, AlgoResult::CIS_IMAGE_NOT_SET, "(Single) -> CIS_IMAGE_NOT_SET"},
        {Candidate(modules, {.ink = 180}), AlgoResult::QRCODE_NOT_FOUND, "edgeListsV_.size() < kMinQRLines(=63).\n"},
        {Candidate(flawedFinder), AlgoResult::QRCODE_NOT_FOUND, "ExtractCellValues end"},
        {Candidate(oblong), AlgoResult::QRCODE_NOT_FOUND, "#Cells Mismatch: #X=25 #Y=29\n"},
    };
    for (const auto& [image, result, log] : cases) {
        // Made anew for each case, so that the log text is looked for in the messages of that
        // case. An ink of 180 leaves a contrast of 30, below the smallest table entry of 64.
        const ScratchDiagnostics diagnostics;
        QRCodeDetector detector(image, 0);
        EXPECT_EQ(Sweep(detector), result) << log;
        EXPECT_THAT(diagnostics.Log(), HasSubstr(log));
    }
}

}  // namespace
