/*
 * Feeds scans to the extractor and checks what it repairs, what it refuses and what it leaves on
 * disk. Simulated scans without flaws serve as the truth for repaired ones, while random and
 * uniform images supply the edge cases. A test passes its image to SetCisWholeImage, may go on to
 * DetectPatchForWholeImage or PreProcess, and then looks at the work image, the raw image or the
 * scratch directory. TEMP, the thread counts and the file size limit belong to the whole process,
 * so these tests must not run side by side within one.
 */
#include <gmock/gmock.h>
#include <omp.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <thread>
#include <utility>

#include "patchposextractor.h"
#include "simulator/sheet/scanner.h"
#include "support/scratchdirectory.h"

namespace {

using testing::IsEmpty;
using testing::SizeIs;

const sim::SheetDesign kSmallSheet{.size = sim::kA6, .areas = {{.rows = 6, .cols = 5}}};

// The seed is fixed, so two calls with the same size give the same pixels. Tests use a second call
// as the reference for an image already handed over.
cv::Mat RandomImage(int rows, int cols) {
    cv::Mat image(rows, cols, CV_8UC1);
    cv::RNG(5).fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

/// Temporary files go to the scratch directory.
class Intake : public testing::Test {
protected:
    // Members are built before this body runs, so extractor_ already exists when TEMP is set.
    // Anything it looked up while being created would still see the earlier value.
    Intake() { setenv("TEMP", directory_.Path().c_str(), 1); }
    // This body runs before the members are destroyed, so an extractor still held by then has to
    // clean up without TEMP.
    ~Intake() override { unsetenv("TEMP"); }

    ScratchDirectory directory_;
    std::unique_ptr<PatchPosExtractor> extractor_ = CreatePatchPosExtractor(kModeNoiseReduction);
};

/// The largest mean difference of any column, or of any row.
double WorstLineError(const cv::Mat& image, const cv::Mat& truth, int reducedDimension) {
    cv::Mat difference;
    // The float type keeps negative differences, which 8-bit subtraction would clip to 0.
    cv::subtract(image, truth, difference, cv::noArray(), CV_32F);
    // Dimension 0 collapses the rows and leaves one mean per column, dimension 1 one mean per row.
    // Signs are kept, so scattered noise cancels out along a line while a streak adds up.
    cv::reduce(difference, difference, reducedDimension, cv::REDUCE_AVG);
    return cv::norm(difference, cv::NORM_INF);
}

TEST_F(Intake, RemovesDeadLinesUnevenGainAndStreaks) {
    // Both scanners share the placement, so the paper lies alike in both scans and the difference
    // shows the flaws.
    const sim::Placement placement{.skew = 1};
    const cv::Mat truth = sim::Scanner(kSmallSheet, placement, {.unevenGain = 0}).Scan();
    const cv::Mat flawed =
        sim::Scanner(kSmallSheet, placement, {.unevenGain = 0.03, .dustStreaks = 12, .deadLines = 10}).Scan();
    // These two make sure that the flaws are there to begin with; otherwise the limits after the
    // repair would prove nothing.
    ASSERT_GT(WorstLineError(flawed, truth, 0), 20);
    ASSERT_GT(WorstLineError(flawed, truth, 1), 150);

    // The clone keeps the reference apart from pixels that the extractor may change, as nothing
    // here asks it to copy.
    ASSERT_EQ(extractor_->SetCisWholeImage(flawed.clone()), AlgoResult::SUCCESS);

    EXPECT_LT(WorstLineError(extractor_->WorkImage(), truth, 0), 3);
    EXPECT_LT(WorstLineError(extractor_->WorkImage(), truth, 1), 2);
    EXPECT_EQ(cv::norm(extractor_->GetRawImage(), flawed), 0);

    // A copy is repaired alike, and the caller's pixels are only read.
    cv::Mat buffer = flawed.clone();
    extractor_.reset();
    const auto copying = CreatePatchPosExtractor(kModeNoiseReduction);
    ASSERT_EQ(copying->SetCisWholeImage(buffer.data, buffer.cols, buffer.rows, {.copyImage = true}),
              AlgoResult::SUCCESS);
    EXPECT_LT(WorstLineError(copying->WorkImage(), truth, 0), 3);
    EXPECT_EQ(cv::norm(buffer, flawed), 0);
}

TEST_F(Intake, RemovesAStreakThatBeginsAfterTheLeadingBacking) {
    const cv::Mat truth = sim::Scanner(kSmallSheet).Scan();
    cv::Mat flawed = truth.clone();
    // The rectangle is x, y, width, height: columns 300 and 301, from row 900 down to the last
    // row.
    flawed({300, 900, 2, flawed.rows - 900}) -= 60;  // Beside the paper, so that only the trailing backing shows it.

    ASSERT_EQ(extractor_->SetCisWholeImage(flawed), AlgoResult::SUCCESS);
    // Ten columns to the left of the streak and eight to its right are compared too, so a repair
    // that damages its neighbours fails as well.
    EXPECT_LT(WorstLineError(extractor_->WorkImage().colRange(290, 310), truth.colRange(290, 310), 0), 4);
}

TEST_F(Intake, AnswersUselessImagesWithAResultCodeAndLeavesNoFile) {
    using enum AlgoResult;
    const struct {
        const char* what;
        cv::Mat image;
        AlgoResult intake;
    } cases[] = {
        {"empty", {}, CIS_IMAGE_NOT_SET},
        {"one pixel", RandomImage(1, 1), INVALID_INPUT_IMAGE},
        {"one even line", cv::Mat(1, 3638, CV_8UC1, 245), INVALID_INPUT_IMAGE},
        {"one noisy line", RandomImage(1, 3638), PAPERLINE_IS_INVALID},  // It has no top or bottom edge.
        {"one column", RandomImage(300, 1), INVALID_INPUT_IMAGE},        // Every line is of one value.
        {"two columns", RandomImage(300, 2), PAPERLINE_IS_INVALID},      // Its sides are the noise's.
        {"23 lines", RandomImage(23, 500), SUCCESS},
        {"34 lines", RandomImage(34, 500), SUCCESS},
        {"46 lines", RandomImage(46, 500), SUCCESS},
        {"58 lines", RandomImage(58, 500), SUCCESS},
        {"black", cv::Mat(300, 3638, CV_8UC1, 0.0), INVALID_INPUT_IMAGE},
        {"white", cv::Mat(300, 3638, CV_8UC1, 255), INVALID_INPUT_IMAGE},
        {"noise", RandomImage(600, 800), SUCCESS},
        {"blank paper", sim::Scanner(sim::SheetDesign{.size = sim::kA6}).Scan(), SUCCESS},
    };
    extractor_.reset();
    for (const auto& [what, image, intake] : cases) {
        SCOPED_TRACE(what);
        // A fresh extractor for each case keeps an earlier image from answering for a refused one.
        auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
        EXPECT_EQ(extractor->SetCisWholeImage(image), intake);
        // Detection runs even after a refusal: it must then report that no image is set, which
        // shows that the refused one was not kept.
        const AlgoResult detection = extractor->DetectPatchForWholeImage();
        if (intake == SUCCESS) {
            EXPECT_THAT(detection, testing::AnyOf(DETECT_NO_DATA, AREA_NOT_FOUND));
        } else {
            EXPECT_EQ(detection, CIS_IMAGE_NOT_SET);
        }
        EXPECT_THAT(extractor->WholePatchLists(), IsEmpty());
        // The extractor may hold a file as long as it lives, so the directory is checked only
        // after its end.
        extractor.reset();
        EXPECT_THAT(directory_.Files(), IsEmpty());
    }
}

TEST_F(Intake, SeesNoPaperWhereTheBackingsNoiseDrownsItsEdges) {
    using enum AlgoResult;
    // Pure backing with normal noise of standard deviation 10 and no sheet. It stands beside the
    // sheet scanned at noise 10, which is accepted, so it is the missing edges that count here.
    cv::Mat noisyBacking(1500, sim::kSensorWidth, CV_8UC1);
    cv::RNG(3).fill(noisyBacking, cv::RNG::NORMAL, sim::kBackingLevel, 10);
    const struct {
        const char* what;
        cv::Mat image;
        AlgoResult intake;
    } cases[] = {
        {"the sensor's noise", sim::Scanner(kSmallSheet, {}, {.noise = 5}).Scan(), SUCCESS},
        {"noise of 10", sim::Scanner(kSmallSheet, {}, {.noise = 10}).Scan(), SUCCESS},
        {"noise of 15", sim::Scanner(kSmallSheet, {}, {.noise = 15}).Scan(), PAPERLINE_IS_INVALID},
        {"no paper", noisyBacking, PAPERLINE_IS_INVALID},
    };
    for (const auto& [what, image, intake] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(CreatePatchPosExtractor(kModeNoiseReduction)->SetCisWholeImage(image), intake);
    }
}

TEST_F(Intake, SeesNoPaperTiltedBeyondTenDegrees) {
    // Edges tilted further are not the paper's, and without a top or a bottom edge the paper is not told apart.
    for (const auto& [skew, intake] :
         {std::pair(9.0, AlgoResult::SUCCESS), std::pair(-9.0, AlgoResult::SUCCESS),
          std::pair(11.0, AlgoResult::PAPERLINE_IS_INVALID), std::pair(-11.0, AlgoResult::PAPERLINE_IS_INVALID)}) {
        SCOPED_TRACE(skew);
        const sim::Scanner scanner(kSmallSheet, {.skew = skew});
        EXPECT_EQ(CreatePatchPosExtractor(0)->SetCisWholeImage(scanner.Scan()), intake);
    }
}

TEST_F(Intake, TakesAnEditedImageWithItsPaperAsItIs) {
    cv::Mat image = RandomImage(100, 200);
    const ChartPaper paper{Quad::Of({1, 2, 150, 90}), Quad::Of({0, 0, 160, 95}), {5, 5}, 3};
    ASSERT_EQ(extractor_->SetCisWholeImage(image.data, 200, 100, {.chartPaper = paper, .edit = true}),
              AlgoResult::SUCCESS);

    EXPECT_THAT(directory_.Files("$ZR5_CisEditedImage_"), SizeIs(1));
    EXPECT_TRUE(extractor_->WholeImage().edited);
    // A margin of a fifth is added on every side: 200 + 2 x 40 = 280 columns and 100 + 2 x 20 =
    // 140 rows. The original pixels therefore start at (40, 20).
    EXPECT_EQ(extractor_->WholeImage().image.size(), cv::Size(280, 140));
    EXPECT_EQ(cv::norm(extractor_->WholeImage().image({40, 20, 200, 100}), RandomImage(100, 200)), 0);
    EXPECT_EQ(extractor_->GetChartPaper().paperFrameRect, paper.paperFrameRect);
    // The paper was passed with an angle of 3, but an edited image counts as upright already.
    EXPECT_EQ(extractor_->GetChartPaper().angle, 0);
}

TEST_F(Intake, ReplacesOnlyTheRawImageDuringAMeasurement) {
    extractor_->SetCisWholeImage(RandomImage(100, 200));
    // Cloned because the extractor could otherwise change these pixels along with its own, and the
    // comparison below would always succeed.
    const cv::Mat workImage = extractor_->WorkImage().clone();
    cv::Mat later(100, 200, CV_8UC1, 77);

    ASSERT_EQ(extractor_->SetCisWholeImage(later, {.copyImage = true, .noPreProcess = true}), AlgoResult::SUCCESS);
    // Overwriting the caller's pixels after the call shows whether a copy was taken: a shared
    // buffer would give a mean of 0 instead of 77.
    later = 0;

    EXPECT_EQ(cv::mean(extractor_->GetRawImage())[0], 77);
    EXPECT_EQ(cv::norm(extractor_->WorkImage(), workImage), 0);
}

TEST_F(Intake, ReportsARawImageThatHasGone) {
    extractor_->SetCisWholeImage(RandomImage(100, 200));
    extractor_->DetectPatchForWholeImage();  // which parks the raw image in its file
    // The file stays but holds nothing, so reading it back has to end in an exception rather than
    // an empty image. The at() call also fails the test if no such file was written.
    std::filesystem::resize_file(directory_.Files("$ZR5_CisRawImage_").at(0), 0);
    EXPECT_THROW(extractor_->GetRawImage(), cv::Exception);
}

/// Whoever may write the folder of temporary files renames a link to a file of the user's over each raw image file
/// as soon as it is there, until `isDone`.
void RenameLinksOverRawImageFiles(const std::filesystem::path& folder, const std::atomic<bool>& isDone) {
    namespace fs = std::filesystem;
    // The link is made under a name of its own and then renamed, because rename replaces an
    // existing file in one step while create_symlink fails on one. Errors are dropped, as the
    // extractor may remove its file at any moment.
    const fs::path link = folder / "link.tmp";
    while (!isDone) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            if (!entry.path().filename().string().starts_with("$ZR5_CisRawImage_") || entry.is_symlink(error)) continue;
            // A relative target is resolved from the folder of the link, so the victim file has to
            // lie in that same folder.
            fs::create_symlink("victim", link, error);
            fs::rename(link, entry.path(), error);
        }
    }
}

TEST_F(Intake, WritesTheRawImageIntoTheFileMadeWhateverBecomesOfItsName) {
    std::ofstream("victim") << "victim";
    const cv::Mat scan = RandomImage(100, 200);
    std::atomic<bool> isDone = false;
    std::thread attacker(RenameLinksOverRawImageFiles, directory_.Path(), std::cref(isDone));
    constexpr int kSheets = 20;
    int keptImages = 0;
    for (int sheet = 0; sheet < kSheets; ++sheet) {
        extractor_ = CreatePatchPosExtractor(kModeNoiseReduction);
        extractor_->SetCisWholeImage(scan.clone());
        extractor_->DetectPatchForWholeImage();
        // An exception leaving the loop would destroy a joinable thread and end the process. A
        // lost image is caught here instead and shows up as a count below 20.
        try {
            keptImages += cv::norm(extractor_->GetRawImage(), scan, cv::NORM_INF) == 0;
        } catch (const cv::Exception&) {  // a raw image that has gone
        }
        extractor_.reset();
    }
    isDone = true;
    attacker.join();
    EXPECT_TRUE((std::ostringstream() << std::ifstream("victim").rdbuf()).str() == "victim")
        << "the scan took the place of the user's own file";
    EXPECT_EQ(keptImages, kSheets);
}

/// Until the end of the scope no file can grow beyond a few bytes.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &previousLimit_);
        // Only the soft limit is lowered. An unprivileged process could not raise the hard one
        // again.
        const rlimit limit{100, previousLimit_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        // The limit goes back before the signal handler, so that no write can meet the low limit
        // while SIGXFSZ is no longer ignored.
        setrlimit(RLIMIT_FSIZE, &previousLimit_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previousLimit_{};
    // As a member initialiser this runs before the constructor's body lowers the limit. By default
    // SIGXFSZ ends the process; ignored, it lets the write fail with an error that the code under
    // test can handle.
    void (*previousHandler_)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

TEST_F(Intake, KeepsTheRawImageInMemoryOnAFullDisk) {
    const cv::Mat scan = sim::Scanner(kSmallSheet).Scan();
    // The lambda confines the limit to the two calls: both results are computed before fullDisk is
    // destroyed, and the checks below run with normal files again.
    const auto results = [&] {
        const FullDisk fullDisk;
        const AlgoResult intake = extractor_->SetCisWholeImage(scan.clone());
        return std::pair(intake, extractor_->DetectPatchForWholeImage());
    }();

    EXPECT_EQ(results, std::pair(AlgoResult::SUCCESS, AlgoResult::SUCCESS))
        << "The sheet goes on with the image in memory.";
    EXPECT_EQ(cv::norm(extractor_->GetRawImage(), scan), 0);
    EXPECT_THAT(directory_.Files(), IsEmpty());
}

TEST_F(Intake, GivesTheSameSheetWithAnyNumberOfThreads) {
    const cv::Mat scan = sim::Scanner(kSmallSheet, {.skew = -2}, {.dustStreaks = 3, .deadLines = 3}).Scan();
    const auto processWith = [&](int threads) {
        omp_set_num_threads(threads);
        cv::setNumThreads(threads);
        extractor_.reset();
        extractor_ = CreatePatchPosExtractor(kModeNoiseReduction);
        extractor_->SetCisWholeImage(scan.clone());
        EXPECT_EQ(extractor_->PreProcess(), AlgoResult::SUCCESS);
        // The pair shares pixels with the extractor's images, and these must remain valid when the
        // next call destroys that extractor.
        return std::pair(extractor_->WholeImage().image, extractor_->GetAreaLabeling().LabelingImage());
    };
    // Read before the first run sets the count to 1. Taking at least 3 afterwards gives a real
    // comparison even on a machine with a single core.
    const int usualThreads = omp_get_max_threads();
    const auto alone = processWith(1);
    const auto together = processWith(std::max(usualThreads, 3));
    EXPECT_EQ(cv::norm(alone.first, together.first), 0);
    EXPECT_EQ(cv::norm(alone.second, together.second), 0);
}

}  // namespace

TEST_F(Intake, HasTheImageAsReceivedInItsFileWhenTheCallThatReadsTheSheetReturns) {
    const cv::Mat scan = sim::Scanner(kSmallSheet, {.skew = 1}, {.dustStreaks = 2}).Scan();
    ASSERT_TRUE(cv::imwrite("received.png", scan));
    // The comparison is of file bytes, not pixels, so the raw image file must be a PNG encoded
    // just as imwrite does by default.
    const std::string expected = directory_.Read("received.png");
    extractor_.reset();
    for (const bool isWholeDetection : {true, false}) {
        SCOPED_TRACE(isWholeDetection);
        auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
        ASSERT_EQ(extractor->SetCisWholeImage(scan.clone()), AlgoResult::SUCCESS);
        ASSERT_EQ(isWholeDetection ? extractor->DetectPatchForWholeImage() : extractor->PreProcess(),
                  AlgoResult::SUCCESS);
        // Read while the extractor is still alive and straight after the call, so a file still
        // being written would be caught as different.
        EXPECT_EQ(directory_.Read("$ZR5_CisRawImage_"), expected);
    }
}
