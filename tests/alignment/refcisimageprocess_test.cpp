/*
 * Aligns simulated scans with simulated references and checks the result, the flags and the places
 * of the patches. A design becomes the reference picture, and the same or another design goes
 * through the scanner into the global gCisImage, which must be set before Align. WorstErrorMm then
 * takes the centres found back to the sheet and compares them with the printed ones.
 */
#include "alignment/refcisimageprocess.h"

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "imaging/cisimage.h"
#include "imaging/utilfuncs.h"
#include "simulator/sheet/scanner.h"
#include "support/chartreference.h"
#include "support/scratchdirectory.h"

namespace {

/// How the picture of the chart was made. A drawn one has perfectly hard edges.
enum Picture { Colour, DrawnGrey, ScannedGrey };
// Indexed by Picture, so the order must be that of the enumerators.
constexpr std::array kPictureNames = {"Colour", "DrawnGrey", "ScannedGrey"};

using testing::HasSubstr;

constexpr double kToleranceMm = 0.25;

sim::SheetDesign Sheet(std::vector<sim::AreaDesign> areas) { return {.size = sim::kA6, .areas = std::move(areas)}; }

sim::AreaDesign Matrix(sim::Palette palette = sim::Palette::Target) {
    return {.origin = {16.5, 26}, .rows = 12, .cols = 9, .palette = palette};
}

/// Dark and light patches, in a pattern that is not its own half turn.
sim::AreaDesign Chequers() {
    sim::AreaDesign area = Matrix();
    // A half turn takes patch i of 108 to 107 - i, from even to odd, so black patches land on
    // light ones.
    for (int i = 0; i < area.PatchCount(); ++i) {
        area.inks.push_back(i % 2 == 0 ? sim::kBlackInk : sim::Ink{220, 220, 220});
    }
    return area;
}

cv::Mat MakePicture(const sim::PrintedSheet& sheet, Picture picture) {
    if (picture == ScannedGrey) return ScanGreyReference(sheet);
    const cv::Mat colour = DrawColourReference(sheet);
    return picture == Colour ? colour : CreateGrayscaleImageFromRGBImage(colour);
}

class Alignment : public testing::Test {
protected:
    // The scan is global; without this release it would reach the next test, and
    // NeedsAScanAndAReference counts on there being none.
    ~Alignment() override { gCisImage.release(); }

    /// Aligns a reference made from `design` with gCisImage.
    AlgoResult Align(const sim::SheetDesign& design, Picture picture, uint32_t recogMode = RECOG_AUTO) {
        const sim::PrintedSheet sheet(design);
        const cv::Mat image = MakePicture(sheet, picture);
        // Cleared flags and a new process for each call, so what a test reads afterwards stems
        // from the last one.
        flags_ = 0;
        process_ = CreateRefCisImageProcess();
        EXPECT_TRUE(process_->Initialize(MakeReferenceLists(sheet), {}, image.size()));
        EXPECT_TRUE(picture != Colour ? process_->SetRefChartGrayImage(image.data, image.cols, image.rows)
                                      : process_->SetRefChartColorImage(image.data, image.cols, image.rows));
        return process_->Execution(&flags_, recogMode);
    }

    std::vector<cv::Point2d> Centres() const {
        std::vector<cv::Point2d> centres;
        for (const VQ::PatchList& list : process_->AlignedPatchLists()) {
            for (const PatchInfo& patch : list.patches) centres.push_back(patch.centre);
        }
        return centres;
    }

    // The nth centre is compared with the nth printed patch, in millimetres on the sheet, so the
    // scan's skew and stretch drop out. With fewer centres than patches, at() throws and the test
    // fails.
    double WorstErrorMm(const sim::Scanner& scanner) const {
        const std::vector<cv::Point2d> centres = Centres();
        double worst = 0;
        size_t index = 0;
        for (const sim::Patch& patch : scanner.Sheet().Patches()) {
            worst = std::max(worst, cv::norm(scanner.ToSheet(centres.at(index++)) - patch.Centre()));
        }
        return worst;
    }

    std::unique_ptr<RefCisImageProcess> process_;
    ConfidenceFlags flags_ = 0;
};

struct FedSheet {
    const char* name;
    sim::SheetDesign design;
    sim::Placement placement;
};

// The cases cover skews from -2.9 to 3 and stretches from 0.97 to 1.03, with gaps, a short last
// row, a bar, pale patches and a single column. The names become parts of test names, so they may
// hold no spaces or punctuation.
std::vector<FedSheet> FedSheets() {
    const sim::AreaDesign gapped = {.origin = {15, 20}, .rows = 4, .cols = 7, .patchSize = {10, 9}, .gap = {1, 1}};
    const sim::AreaDesign shortRow = {.origin = {30, 75}, .rows = 7, .cols = 7, .missingInLastRow = 3};
    const sim::AreaDesign isis = {
        .origin = {25, 40}, .rows = 12, .cols = 9, .patchSize = {6, 7}, .isisBar = sim::IsisBar::Top};
    const sim::AreaDesign strip = {
        .origin = {50, 12}, .rows = 20, .cols = 1, .patchSize = {6, 6}, .palette = sim::Palette::Strong};
    return {
        {"Shrunk", Sheet({Matrix()}), {.position = 1, .skew = -2.9, .stretch = 0.97}},
        {"Pale", Sheet({Matrix(sim::Palette::Pale)}), {.position = 0, .skew = 3, .stretch = 1.03}},
        {"TwoAreas", Sheet({gapped, shortRow}), {.position = 0.3, .skew = 1.1, .stretch = 0.988}},
        {"Isis", Sheet({isis}), {.position = 0.8, .skew = -0.7, .stretch = 1.012}},
        {"Strip", Sheet({strip}), {.skew = 3}},
    };
}

// Runs once for each pair of sheet and picture, which makes 15 tests with names such as
// ShrunkColour.
class Accuracy : public Alignment, public testing::WithParamInterface<std::tuple<FedSheet, Picture>> {};

TEST_P(Accuracy, PlacesEveryPatch) {
    const auto& [sheet, picture] = GetParam();
    const sim::Scanner scanner(sheet.design, sheet.placement, {.dustStreaks = 2});
    gCisImage = scanner.Scan();
    ASSERT_EQ(Align(sheet.design, picture), AlgoResult::SUCCESS);
    EXPECT_EQ(flags_, 0U);
    EXPECT_LT(WorstErrorMm(scanner), kToleranceMm);
}

INSTANTIATE_TEST_SUITE_P(Alignment, Accuracy,
                         testing::Combine(testing::ValuesIn(FedSheets()),
                                          testing::Values(Colour, DrawnGrey, ScannedGrey)),
                         [](const auto& test) {
                             return std::string(std::get<FedSheet>(test.param).name) +
                                    kPictureNames.at(std::get<Picture>(test.param));
                         });

// A long chart is the one that can slip by a whole row when its shrinking is missed.
TEST_F(Alignment, KeepsTheRowsOfALongShrunkChart) {
    // 37 rows of 6.2 mm are 229.4 mm; 3 % of that is about 6.9 mm, more than one row.
    const sim::AreaDesign area = {.origin = {20, 28}, .rows = 37, .cols = 10, .patchSize = {6.2, 6.2}};
    const sim::SheetDesign design = {.size = {105, 297}, .areas = {area}};
    const sim::Scanner scanner(design, {.position = 1, .skew = -2.9, .stretch = 0.97});
    gCisImage = scanner.Scan();
    ASSERT_EQ(Align(design, Colour), AlgoResult::SUCCESS);
    EXPECT_LT(WorstErrorMm(scanner), kToleranceMm);
}

TEST_F(Alignment, ReportsAChangedPatchAndStillPlacesAll) {
    sim::AreaDesign changed = Chequers();
    // Patch 40 is a black one; the scan has bare paper there, while the reference still has the
    // ink.
    changed.inks[40] = sim::kNoInk;
    const sim::Scanner scanner(Sheet({changed}), {.skew = 1});
    for (const Picture picture : {Colour, DrawnGrey, ScannedGrey}) {
        // Scanned anew for each picture, since Execution evens out spikes in gCisImage itself.
        gCisImage = scanner.Scan();
        ASSERT_EQ(Align(Sheet({Chequers()}), picture), AlgoResult::TM_DENSITY_MISMATCH) << kPictureNames[picture];
        EXPECT_EQ(flags_, ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH);
        EXPECT_LT(WorstErrorMm(scanner), kToleranceMm);
    }
}

TEST_F(Alignment, ReportsAChartPrintedTooWideAndStillPlacesAll) {
    sim::AreaDesign wide = Matrix();
    // The printed width is 4 % over the reference; AllowMoreInHeightThanInWidth puts the limit in
    // width at 3 %.
    wide.patchSize.width *= 1.04;
    const sim::Scanner scanner(Sheet({wide}));
    for (const Picture picture : {Colour, DrawnGrey, ScannedGrey}) {
        gCisImage = scanner.Scan();
        ASSERT_EQ(Align(Sheet({Matrix()}), picture), AlgoResult::TM_SIZE_MISMATCH) << kPictureNames[picture];
        EXPECT_EQ(flags_, ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH);
        EXPECT_LT(WorstErrorMm(scanner), kToleranceMm);
    }
}

// Such a scan loses most of its edges in MakeEdgeImg, which must not make the match look like chance.
TEST_F(Alignment, AcceptsAVerySharpScan) {
    const sim::Scanner scanner(Sheet({Matrix()}), {}, sim::kFlawless);
    gCisImage = scanner.Scan();
    ASSERT_EQ(Align(Sheet({Matrix()}), DrawnGrey), AlgoResult::SUCCESS);
    EXPECT_LT(WorstErrorMm(scanner), kToleranceMm);
}

// Another chart may fit as well in several places, which needs no flag; any other result must carry one.
TEST_F(Alignment, NoticesAnotherChartEvenWhenBothArePale) {
    const sim::AreaDesign coarser = {
        .origin = {20, 30}, .rows = 9, .cols = 6, .patchSize = {11, 10}, .palette = sim::Palette::Pale};
    const sim::AreaDesign finer = {
        .origin = {15, 20}, .rows = 17, .cols = 12, .patchSize = {6, 6.5}, .palette = sim::Palette::Pale};
    // `other` is what gets scanned, `expected` what the reference shows.
    const auto expectRefused = [&](const sim::AreaDesign& other, const sim::AreaDesign& expected, Picture picture) {
        gCisImage = sim::Scanner(Sheet({other})).Scan();
        const AlgoResult result = Align(Sheet({expected}), picture);
        EXPECT_NE(result, AlgoResult::SUCCESS) << kPictureNames[picture];
        EXPECT_TRUE(result == AlgoResult::TEMPLATEMATCHING_PLURAL_FITTING_POS || flags_ != 0)
            << kPictureNames[picture] << " " << GetAlgoResultName(result);
    };
    for (const auto& [other, picture] : {std::pair(coarser, Colour), {coarser, DrawnGrey}, {finer, ScannedGrey}}) {
        expectRefused(other, Matrix(sim::Palette::Pale), picture);
    }
    sim::AreaDesign strongCoarser = coarser;
    strongCoarser.palette = sim::Palette::Target;
    for (const Picture picture : {Colour, DrawnGrey, ScannedGrey}) expectRefused(strongCoarser, Matrix(), picture);
}

TEST_F(Alignment, TriesAHalfTurnOnlyInTheCombinedMode) {
    const sim::SheetDesign design = Sheet({Chequers()});
    // Two quarter turns feed the sheet upside down. RECOG_COMBINE finds it at 180 degrees;
    // RECOG_AUTO keeps it at 0, where black patches meet light ones and the densities disagree.
    gCisImage = sim::Scanner(design, {.skew = 1, .quarterTurns = 2}).Scan();
    EXPECT_EQ(Align(design, Colour, RECOG_COMBINE), AlgoResult::SUCCESS);
    EXPECT_EQ(process_->RotatedDeg(), 180);
    EXPECT_EQ(Align(design, Colour, RECOG_AUTO), AlgoResult::TM_DENSITY_MISMATCH);
    EXPECT_EQ(process_->RotatedDeg(), 0);
}

TEST_F(Alignment, FindsNothingOnABlankScan) {
    gCisImage = sim::Scanner(Sheet({})).Scan();
    EXPECT_EQ(Align(Sheet({Matrix()}), Colour), AlgoResult::TM_DISTORTION);
    EXPECT_EQ(flags_, ZR5_CONFIDENCE_W_TM_DISTORTION);
    EXPECT_TRUE(Centres().empty());
    // For a pale reference the test leaves open which failure is reported.
    EXPECT_NE(Align(Sheet({Matrix(sim::Palette::Pale)}), DrawnGrey), AlgoResult::SUCCESS);
}

TEST_F(Alignment, RefusesAReferenceThatIsBlankOrLargerThanTheScan) {
    gCisImage = sim::Scanner(Sheet({Matrix()})).Scan();
    EXPECT_EQ(Align(Sheet({}), Colour), AlgoResult::TM_DISTORTION);
    // From larger to smaller, because the second cut is taken from the 600 lines left by the
    // first.
    for (const int lines : {600, 1}) {
        gCisImage = gCisImage.rowRange(0, lines);
        EXPECT_EQ(Align(Sheet({Matrix()}), DrawnGrey), AlgoResult::TM_DISTORTION);
        cv::Mat masked;
        EXPECT_EQ(process_->GetMaskedCisImage(masked), AlgoResult::FAILURE);
    }
}

TEST_F(Alignment, NeedsAScanAndAReference) {
    const uint8_t pixels[3] = {};
    RefCisImageProcess process;
    EXPECT_FALSE(process.Initialize({}, {}, {1, 1}));
    EXPECT_FALSE(process.SetRefChartGrayImage(pixels, 1, 1));
    EXPECT_FALSE(process.SetRefChartColorImage(nullptr, 1, 1));
    EXPECT_EQ(process.Execution(nullptr, RECOG_AUTO), AlgoResult::FAILURE);

    gCisImage = cv::Mat(300, 300, CV_8UC1, 200);
    EXPECT_TRUE(process.Initialize({}, {}, {2, 1}));
    // One colour pixel takes the three bytes of `pixels`; the paper was declared as 2 x 1, so this
    // picture is too narrow for it.
    EXPECT_TRUE(process.SetRefChartColorImage(pixels, 1, 1));
    EXPECT_EQ(process.Execution(nullptr, RECOG_AUTO), AlgoResult::FAILURE) << "the paper is wider than its image";
}

TEST_F(Alignment, EvensOutSpikesInTheSharedScan) {
    gCisImage = cv::Mat(300, 300, CV_8UC1, 200);
    // A header on the shared pixels, not a copy, so it shows afterwards what Execution did to
    // gCisImage.
    cv::Mat1b row = gCisImage.row(150);
    row(100) = 207;
    row(150) = 208;
    row(200) = 191;
    RefCisImageProcess process;
    ASSERT_TRUE(process.Initialize({}, {}, {}));
    // No reference was set, so the run ends in an error, but the scan has been evened out by then.
    EXPECT_EQ(process.Execution(nullptr, RECOG_AUTO), AlgoResult::INVALID_PARAMETER);
    // A step of 7 from the neighbours at 200 is left alone, while 8 and 9 are evened out. The
    // results agree with the truncated mean of three pixels: (200 + 208 + 200) / 3 gives 202 and
    // (200 + 191 + 200) / 3 gives 197.
    EXPECT_EQ(std::tuple(row(100), row(150), row(200)), std::tuple(207, 202, 197));
}

TEST_F(Alignment, AppliesAFixedScaleToTheReference) {
    const sim::Scanner scanner(Sheet({Matrix()}));
    gCisImage = scanner.Scan();
    cv::Mat doubled;
    // Picture and lists are both doubled, and the scale of 0.5 takes them back, so the tolerance
    // stays the same. Nearest-neighbour scaling keeps the edges hard.
    cv::resize(DrawColourReference(scanner.Sheet()), doubled, {}, 2, 2, cv::INTER_NEAREST);
    PatchLists lists = MakeReferenceLists(scanner.Sheet());
    TransformPatchList(lists[0], MakeScaleMatrix3x3(2, 2));

    process_ = CreateRefCisImageProcess();
    ASSERT_TRUE(process_->Initialize(lists, {}, doubled.size(), 0.5));
    ASSERT_TRUE(process_->SetRefChartColorImage(doubled.data, doubled.cols, doubled.rows));
    ASSERT_EQ(process_->Execution(nullptr, RECOG_AUTO), AlgoResult::SUCCESS);
    EXPECT_LT(WorstErrorMm(scanner), kToleranceMm);
}

TEST_F(Alignment, MasksAllButTheAreas) {
    sim::SheetDesign design = Sheet({Chequers()});
    // The square ends at 18, above the chart, which begins at 26, so it belongs to no area.
    design.shapes = {{.bounds = {40, 8, 10, 10}}};
    const sim::Scanner scanner(design, {.skew = 2});
    gCisImage = scanner.Scan();
    ASSERT_EQ(Align(design, Colour), AlgoResult::SUCCESS);
    cv::Mat masked;
    ASSERT_EQ(process_->GetMaskedCisImage(masked), AlgoResult::SUCCESS);

    const auto levelAt = [&](const cv::Point2d& mm) { return masked.at<uint8_t>(scanner.ToCis(mm)); };
    EXPECT_LT(levelAt(scanner.Sheet().Patches()[0].Centre()), 30);
    EXPECT_NEAR(levelAt({45, 13}), 220, 20) << "the black square has become paper";
    EXPECT_EQ(levelAt({-3, 70}), 255);
    // The chart begins at 16.5, so this point is 0.05 mm inside its left edge.
    EXPECT_EQ(levelAt({16.55, 70}), 100) << "the area's outline";
}

TEST_F(Alignment, DependsNeitherOnThreadsNorOnTheLog) {
    const sim::SheetDesign design = Sheet({Matrix()});
    const sim::Scanner scanner(design, {.skew = -1.3, .stretch = 1.01});
    const auto align = [&](Picture picture, int threads) {
        const int before = cv::getNumThreads();
        // The thread count holds beyond this lambda, so the old one is put back before it returns.
        cv::setNumThreads(threads);
        gCisImage = scanner.Scan();
        EXPECT_EQ(Align(design, picture), AlgoResult::SUCCESS);
        cv::Mat masked;
        process_->GetMaskedCisImage(masked);
        cv::setNumThreads(before);
        return std::pair(Centres(), cv::sum(masked));
    };
    // Compared exactly, without a tolerance: the number of threads must not change a single centre
    // or the sum of the masked picture.
    EXPECT_EQ(align(DrawnGrey, 8), align(DrawnGrey, 1));
    EXPECT_EQ(align(ScannedGrey, 8), align(ScannedGrey, 1));
    const auto alone = align(Colour, 1);
    // The process of the silent run is gone before the diagnostics begin, so what they hold stems
    // from the next one.
    process_.reset();

    const ScratchDiagnostics diagnostics;
    EXPECT_EQ(align(Colour, 8), alone);
    // These counts and the row below belong to this scan, with its skew of -1.3 and stretch of
    // 1.01; a change to the steps that produce them can shift the numbers.
    EXPECT_THAT(diagnostics.Log(), HasSubstr("addDotsCis_:546 addDotsRef_:299"));
    EXPECT_THAT(diagnostics.Read("TMRoughResult"), HasSubstr("\n272,12,20,0.97,-3,"));
    EXPECT_EQ(diagnostics.Files("$OverlayTM").size(), 1U);
    // process_ belongs to the fixture and would otherwise outlive `diagnostics`, a local of this
    // test.
    process_.reset();
}

}  // namespace
