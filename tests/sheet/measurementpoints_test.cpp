/*
 * Checks in which order sample points are released for measuring while patches gradually become
 * ready. Plan lets the sequencer order the patches, Correct marks some of them ready, and Output
 * asks for the points now due and writes them as text. The output object remembers between calls
 * what it has delivered and where the head stands, so the order of the calls within a test
 * matters.
 */
#include "sheet/localimage/measurementpoints.h"

#include <gtest/gtest.h>

#include "diagnostics/format.h"
#include "support/patchgrid.h"

namespace {

// Samples run row by row: with nx = 3 and a step of 12, sample 4 lies at (12, 12). Offsets are
// appended, so the list must have none before.
void SetSamples(VQ::PatchList& list, uint8_t nx, uint8_t ny, double step) {
    list.samples.nx = nx;
    list.samples.ny = ny;
    for (int i = 0; i < nx * ny; ++i) list.samples.offsets.push_back(step * cv::Point2d(cv::Point(i % nx, i / nx)));
}

class MeasurementPoints : public testing::Test {
protected:
    void Plan(PatchLists lists, const MeasurementSequencerParams& limits = {}) {
        // The sequence points at patches inside the lists, so these have to reach their final
        // place before Optimize runs.
        lists_ = std::move(lists);
        limits_ = limits;
        sequencer_.Optimize(lists_, limits);
        output_ = {};
    }

    void Correct(std::initializer_list<int> placesInSequence) {
        // The numbers are places in the sequence, not indexes into a list; in leftward lines the
        // two run opposite ways.
        for (const int place : placesInSequence) sequencer_.Sequence()[place]->flags |= kPatchCorrected;
    }

    /// Each point as its area's letter, its column and its sample. A pass ends with its direction, and with "0" when
    /// the head then calibrates: "A0.1 A1.1 > A1.2 A0.2 <0".
    std::string Output(Sampling sampling = Sampling::Multisample) {
        std::string text;
        for (const PatchInfo& point :
             output_.OutputMeasurementPoints(sequencer_.Sequence(), lists_, limits_, sampling)) {
            text += Format("%s%c%u.%u", text.empty() ? "" : " ", 'A' + point.area, point.col, point.sampleId);
            if ((point.flags & kPatchLast) != 0) text += (point.flags & kPatchLeftward) != 0 ? " <" : " >";
            if ((point.flags & kPatchCalibrate) != 0) text += "0";
            // Each point must come from a corrected patch and must not carry the delivered mark
            // yet.
            EXPECT_EQ(point.flags & (kPatchCorrected | kPatchDelivered), kPatchCorrected);
        }
        return text;
    }

private:
    PatchLists lists_;
    MeasurementSequencerParams limits_;
    MeasurementSequencer sequencer_;
    MeasurementPointOutput output_;
};

TEST_F(MeasurementPoints, FollowTheSequenceAsTheirPatchesBecomeReady) {
    Plan({MakePatchList({2, 3})});
    // Places 3 to 5 are the second row, walked from column 2 to 0. It may go ahead of the first
    // row, and once delivered it is not repeated.
    Correct({3, 4, 5});
    EXPECT_EQ(Output(Sampling::Centres), "A2.0 A1.0 A0.0 <");
    EXPECT_EQ(Output(Sampling::Centres), "");
    Correct({0, 1, 2});
    EXPECT_EQ(Output(Sampling::Centres), "A0.0 A1.0 A2.0 >");
}

TEST_F(MeasurementPoints, OfOnePassLieAtLeastSeventeenPixelsApart) {
    // At a step of 11.8 even the diagonal is only 16.7 pixels, so four samples need four passes.
    // At 17 both samples of a row fit into one pass. With three in a row at 12, the outer two are
    // 24 apart and share a pass. Samples on one spot still get a pass each.
    const struct {
        uint8_t nx;
        uint8_t ny;
        double step;
        const char* points;
    } cases[] = {
        {2, 2, 11.8, "A0.1 A1.1 > A1.2 A0.2 < A0.3 A1.3 > A1.4 A0.4 <"},
        {2, 2, 17, "A0.1 A0.2 A1.1 A1.2 > A1.4 A1.3 A0.4 A0.3 <"},
        {3, 2, 12, "A0.1 A0.3 A1.1 A1.3 > A1.2 A0.2 < A0.4 A0.6 A1.4 A1.6 > A1.5 A0.5 <"},
        {2, 1, 0, "A0.1 A1.1 > A1.2 A0.2 <"},
    };
    for (const auto& [nx, ny, step, points] : cases) {
        PatchLists lists{MakePatchList({.cols = 2})};
        SetSamples(lists[0], nx, ny, step);
        Plan(lists);
        Correct({0, 1});
        EXPECT_EQ(Output(), points) << step;
        EXPECT_EQ(Output(), "") << step;
    }
}

TEST_F(MeasurementPoints, OfASingleSampleRowJoinOnlyTheFirstPass) {
    PatchLists lists{MakePatchList({2, 2}), MakePatchList({.rows = 2, .firstCentre = {400, 100}, .area = 1})};
    SetSamples(lists[0], 2, 1, 10);
    Plan(lists);
    // The places hold B10, A11 and A10. The first pass turns them round, and B, with its single
    // sample, has nothing left for the second.
    Correct({3, 4, 5});  // The leftward rail line, but the head still stands on the left.
    EXPECT_EQ(Output(), "A0.1 A1.1 B0.0 > A1.2 A0.2 <");
}

TEST_F(MeasurementPoints, CarryTheHeadsPathFromBandToBand) {
    // The two passes of the first row take 351 pixels, and those of the second 310 more: 56 mm in all.
    for (const MeasurementSequencerParams limits : {MeasurementSequencerParams{55, 0}, {0, 2}}) {
        PatchLists lists{MakePatchList({2, 2})};
        SetSamples(lists[0], 2, 1, 10);
        Plan(lists, limits);
        Correct({0, 1});
        EXPECT_EQ(Output(), "A0.1 A1.1 > A1.2 A0.2 <");
        Correct({2, 3});
        EXPECT_EQ(Output(), "A0.1 A1.1 > A1.2 A0.2 <0");
    }
}

}  // namespace
