// The alignment of a reference image of the A4 target with its scan: one drawn from the colours, and a grey scan.

#include <benchmark/benchmark.h>

#include "alignment/refcisimageprocess.h"
#include "imaging/cisimage.h"
#include "support/chartreference.h"
#include "yardstick.h"

namespace {

/// All that the core asks for, from the reference image to the masked scan.
void MeasureAlignment(benchmark::State& state, const cv::Mat& reference) {
    const PatchLists lists = MakeReferenceLists(A4Scanner().Sheet());
    const auto setImage = reference.channels() == 1 ? &RefCisImageProcess::SetRefChartGrayImage
                                                    : &RefCisImageProcess::SetRefChartColorImage;
    gCisImage = A4Scan().clone();
    MeasureInPngWrites(state, [&] {
        RefCisImageProcess process;
        cv::Mat masked;
        const bool isAligned = process.Initialize(lists, {}, reference.size()) &&
                               (process.*setImage)(reference.data, reference.cols, reference.rows) &&
                               process.Execution(nullptr, RECOG_AUTO) == AlgoResult::SUCCESS &&
                               process.GetMaskedCisImage(masked) == AlgoResult::SUCCESS;
        if (!isAligned) state.SkipWithError("The sheet was not aligned");
    });
    gCisImage.release();
}

void AlignColourReference(benchmark::State& state) {
    MeasureAlignment(state, DrawColourReference(A4Scanner().Sheet()));
}
BENCHMARK(AlignColourReference)->Apply(WholeSheet);

void AlignGreyReference(benchmark::State& state) { MeasureAlignment(state, ScanGreyReference(A4Scanner().Sheet())); }
BENCHMARK(AlignGreyReference)->Apply(WholeSheet);

}  // namespace
