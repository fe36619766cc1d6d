/*
 * Exercises PatchPosExtractor from its creation to a whole detection, together with the
 * ExceptionBarrier that turns exceptions into results. Most of the extractor tests need no real
 * scan: they set a paper directly through SetPaper or replace the patch lists, then look at
 * transforms, flags or modes. The last test runs the full path from a simulated scan through
 * SetCisWholeImage and DetectPatchForWholeImage to lists, sequence and diagnostic files.
 */
#include "patchposextractor.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "diagnostics/log.h"
#include "simulator/sheet/scanner.h"
#include "support/scratchdirectory.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

/// Gives the extractor a paper without looking at an image.
void SetPaper(PatchPosExtractor& extractor, const cv::Size& scanSize, const ChartPaper& paper) {
    // The pixels of this matrix are uninitialised, so a test using it may depend only on the size
    // and the paper. With noPreProcess the given paper is taken as it is.
    extractor.SetCisWholeImage(cv::Mat(scanSize, CV_8UC1), {.chartPaper = paper, .noPreProcess = true});
}

TEST(PatchPosExtractor, ReportsTwoExtractorsAtATime) {
    // The count is global, so it is compared with its value at the start rather than with 0.
    const unsigned assertions = Log_assertionCount();
    auto first = CreatePatchPosExtractor(0);
    EXPECT_EQ(Log_assertionCount(), assertions);

    auto second = CreatePatchPosExtractor(0);
    EXPECT_EQ(gPatchPosExtractor, second.get());
    second.reset();
    // Destroying the second extractor clears the global pointer although the first is still alive;
    // the pointer does not fall back to it.
    EXPECT_EQ(gPatchPosExtractor, nullptr);
    EXPECT_EQ(Log_assertionCount(), assertions + 1);
}

TEST(PatchPosExtractor, HandsAKnownResolutionModeToItsLists) {
    const auto extractor = CreatePatchPosExtractor(0);
    extractor->ReplacePatchLists(PatchLists(1));
    // An unknown mode becomes 1 instead of leaving the previous one in place: 5 follows 4 and
    // still gives 1. The value 0x102 is not reduced to its low byte 2 either.
    for (const auto& [mode, kept] : {std::pair{0U, 0}, {4U, 4}, {5U, 1}, {0x102U, 1}}) {
        extractor->SetResolutionMode(mode);
        EXPECT_EQ(extractor->WholePatchLists().front().resolutionMode_, kept) << mode;
    }
}

// The calls build on each other, since the barrier keeps its last failure. A normal return, such
// as AREA_OVERLAP, leaves that record alone, while a new failure replaces it whole: the
// range_error resets cvErrorCode to 0, and the thrown int, which is no std::exception, leaves the
// type name empty.
TEST(ExceptionBarrier, TurnsExceptionsIntoResultsAndRemembersTheLast) {
    ExceptionBarrier barrier;
    EXPECT_EQ(barrier.Run("Op", []() -> AlgoResult { CV_Error(cv::Error::StsBadArg, "bad"); }),
              AlgoResult::INVALID_PARAMETER);
    EXPECT_EQ(barrier.LastFailure().cvErrorCode, cv::Error::StsBadArg);

    EXPECT_EQ(barrier.Run("Op", []() -> AlgoResult { throw std::range_error("too far"); }), AlgoResult::EXCEPTION);
    EXPECT_EQ(barrier.Run("Op", [] { return AlgoResult::AREA_OVERLAP; }), AlgoResult::AREA_OVERLAP);
    EXPECT_EQ(barrier.LastFailure().exceptionType, "std::range_error");
    EXPECT_EQ(barrier.LastFailure().exceptionWhat, "too far");
    EXPECT_EQ(barrier.LastFailure().cvErrorCode, 0);

    EXPECT_EQ(barrier.Run("Op", []() -> AlgoResult { throw 42; }), AlgoResult::EXCEPTION);
    EXPECT_THAT(barrier.LastFailure().exceptionType, IsEmpty());
}

TEST(SheetTransforms, TurnClockwiseFromTheWholeImageIntoTheScan) {
    const auto extractor = CreatePatchPosExtractor(0);
    EXPECT_FALSE(extractor->Transforms());
    SetPaper(*extractor, {3638, 5000}, {{}, {}, {1000, 1200}, 90});

    const cv::Matx23d m1 = extractor->Transforms().value().m1;
    EXPECT_LT(cv::norm(TransformPoint({1000, 1200}, m1) - cv::Point2d(273, 200)), 1e-9);
    // One pixel to the right in the whole image becomes one pixel down in the scan, which is a
    // clockwise quarter turn with y pointing down.
    EXPECT_LT(cv::norm(TransformPoint({1001, 1200}, m1) - cv::Point2d(273, 201)), 1e-9);
}

TEST(PatchPosExtractor, FlagsPatchesBeyondTheReachOfTheHead) {
    // The head stays 47 pixels from the sides and 390 from the bottom.
    const auto extractor = CreatePatchPosExtractor(0);
    // The limits follow from the paper, not from the 10 by 10 scan. A paper 1000 wide and 2000
    // high allows x from 47 to 953 and y up to 1610, and a margin of 10 narrows x to 57 to 943 and
    // starts y at 10. The returned count covers only patches that were not ignored before, so
    // at(500, 1611) gains the marginal flag without being counted.
    const auto flagsOf = [&](int paperWidth, int margin, std::vector<PatchInfo> patches, unsigned newlyMarginal) {
        SetPaper(*extractor, {10, 10}, {Quad::Of({0, 0, paperWidth, 2000}), {}, {}, 0});
        VQ::PatchList list;
        list.patches = std::move(patches);
        EXPECT_EQ(extractor->CheckPatchListForMargins(list, margin), newlyMarginal);
        std::vector<PatchFlags> flags;
        for (const PatchInfo& patch : list.patches) flags.push_back(patch.flags);
        return flags;
    };
    const auto at = [](double x, double y, PatchFlags flags = 0) {
        PatchInfo patch;
        patch.centre = {x, y};
        patch.flags = flags;
        return patch;
    };
    constexpr PatchFlags kOut = kPatchIgnored | kPatchMarginal;

    EXPECT_THAT(flagsOf(1000, 0, {at(47, 0), at(953, 1610), at(46.9, 500), at(500, 1611, kPatchIgnored)}, 1),
                ElementsAre(0, 0, kOut, kOut));
    EXPECT_THAT(flagsOf(1000, 10, {at(57, 10), at(500, 9), at(944, 500)}, 2), ElementsAre(0, kOut, kOut));
    // With the margin x would have to lie between 57 and 52, so the margin is dropped and 47 to 62
    // remains.
    EXPECT_THAT(flagsOf(109, 10, {at(47, 0)}, 0), ElementsAre(0));  // Too narrow for the margin.
}

TEST(WholeSheetDetection, NumbersItsAreasAndLeavesItsDiagnostics) {
    const sim::AreaDesign small{.origin = {15, 20}, .rows = 3, .cols = 4, .palette = sim::Palette::Strong};
    const sim::AreaDesign reachingTheMargin{.origin = {15, 75}, .rows = 6, .cols = 5, .palette = sim::Palette::Strong};
    const sim::Scanner scanner({.size = sim::kA6, .areas = {small, reachingTheMargin}}, {.skew = 1});
    const ScratchDiagnostics diagnostics;
    auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    extractor->SetResolutionMode(2);
    ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);

    const PatchLists& lists = extractor->WholePatchLists();
    ASSERT_THAT(lists, SizeIs(2));
    // The larger area, 6 by 5, comes first although it was designed second. Five of its patches,
    // as many as one row holds, are not valid, so the sequence gets 25 of them and all 12 of the
    // small area.
    EXPECT_THAT(lists[0].patches, SizeIs(30));
    EXPECT_EQ(lists[0].CountValidPatches(), 25U);
    EXPECT_EQ(lists[1].patches.back().area, 1);
    EXPECT_THAT(lists[1].samples.offsets, SizeIs(4));
    EXPECT_THAT(extractor->Sequence(), SizeIs(25 + 12));

    EXPECT_THAT(diagnostics.Log(), HasSubstr("PatchPosExtractor::DetectPatchForWholeImage -> SUCCESS"));
    EXPECT_EQ(Log_assertionCount(), 0U);
    for (const char* file : {"$CisRaw_", "PaperEdges", "Labeling-Upright", "patches_", "$Overlay"}) {
        EXPECT_THAT(diagnostics.Files(file), SizeIs(1)) << file;
    }

    // The sequence follows the lists: replacing them with none must empty it too.
    extractor->ReplacePatchLists({});
    EXPECT_THAT(extractor->Sequence(), IsEmpty());
}

}  // namespace
