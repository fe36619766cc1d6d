/*
 * Deals out the sample points of a rail line in batches, one batch for each sweep of the head.
 * SplitIntoPatchRows cuts the line into rows, and each row keeps a cursor of sample column and
 * sample line. A pass takes from every patch in the row the columns that lie one step apart, then
 * moves the cursor on. NextPass thus changes the rows it is given, and returns an empty vector
 * once all of them are done. The rows only view the rail and the sample offsets, so both must
 * outlive them.
 */
#include "sheet/localimage/samplepasses.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

// The smallest column step that keeps two stops within a patch far enough apart. If the columns
// lie 4 pixels apart and the minimum is 10, ceil(2.5) gives 3, so 8 columns are read as 0, 3, 6,
// then 1, 4, 7, then 2, 5. A step that would not fit into the row becomes 0.
int ChooseStepX(const VQ::SampleGrid& samples) {
    const double distance = samples.offsets[1].x - samples.offsets[0].x;
    if (distance <= 0) return 0;
    const int step = Truncate(std::ceil(gl_MinMeasurementDistanceX_px / distance));
    return step < samples.nx ? step : 0;
}

}  // namespace

PatchRow::PatchRow(std::span<PatchInfo* const> patches, unsigned first, const VQ::SampleGrid& samples)
    : patches_(patches), first_(first), offsets_(samples.offsets) {
    const size_t maxSampleId = size_t{samples.nx} * samples.ny;
    if (!Log_assert_(offsets_.size() == maxSampleId, "offsets.size() == patchRow.maxSampleId")) return;
    // ChooseStepX reads the second offset, so it must not run for fewer than two samples. The row
    // then stays at 1 by 1 with a step of 0, which makes a single pass over the patch centres.
    if (maxSampleId < 2) return;
    nx_ = samples.nx;
    ny_ = samples.ny;
    stepX_ = ChooseStepX(samples);
}

void PatchRow::AppendPass(std::vector<PatchInfo>& points) {
    for (unsigned patchIndex = 0; patchIndex < patches_.size(); ++patchIndex) {
        for (int indexX = nextIndexX_; indexX < nx_; indexX += PassesPerSampleRow()) {
            points.push_back(SamplePoint(patchIndex, indexX));
        }
    }
    // The cursor runs through the starting columns before it goes down a line. Eight columns and
    // two lines with a step of 3 make 2 * 3 = 6 passes.
    if (++nextIndexX_ == PassesPerSampleRow()) {
        nextIndexX_ = 0;
        ++nextIndexY_;
    }
}

PatchInfo PatchRow::SamplePoint(unsigned patchIndex, int indexX) const {
    PatchInfo point = *patches_[patchIndex];
    if (!IsMultisampleRow()) {
        Log_assert_(point.sampleId == 0, "pPatch->GetSampleId() == 0");
        Log_printf_("patchIdx:%u sampleId:0\n", first_ + patchIndex);
        return point;
    }
    point.sampleId = SampleId(indexX);
    point.centre += offsets_[point.sampleId - 1];
    Log_printf_(stepX_ > 0 ? "patchIdx:%u sampleId:%u IX:%u IY:%u\n" : "patchIdx:%u sampleId:%u (IX:%u IY:%u)\n",
                first_ + patchIndex, point.sampleId, indexX, nextIndexY_);
    return point;
}

std::string PatchRow::Describe() const {
    const int nextSampleId = IsMultisampleRow() ? SampleId(stepX_ > 0 ? 0 : nextIndexX_) : 0;
    return Format("first:%u last:%zu NX:%u NY:%u SID:%u IX:%u IY:%u stepX:%u done:%d", first_,
                  first_ + patches_.size() - 1, nx_, ny_, nextSampleId, nextIndexX_,
                  IsMultisampleRow() ? nextIndexY_ : 0, stepX_, IsDone());
}

std::vector<PatchRow> SplitIntoPatchRows(std::span<PatchInfo* const> rail, const PatchLists& lists) {
    // Static because a PatchRow keeps a span of the offsets, which must not dangle after the
    // return.
    static const VQ::SampleGrid kNoSamples;
    std::vector<PatchRow> rows;
    for (auto first = rail.begin(); first != rail.end();) {
        const auto end = std::find_if(first, rail.end(), [&](const PatchInfo* patch) {
            return patch->row != (*first)->row || patch->area != (*first)->area;
        });
        const uint16_t area = (*first)->area;
        rows.emplace_back(std::span(first, end), first - rail.begin(),
                          area < lists.size() ? lists[area].samples : kNoSamples);
        first = end;
    }
    return rows;
}

std::vector<PatchInfo> NextPass(std::span<PatchRow> rows) {
    std::vector<PatchInfo> points;
    bool hasMore = false;
    for (unsigned i = 0; i < rows.size(); ++i) {
        if (Log_isOpen()) Log_printf_("patchRow[%u] %s more:%d\n", i, rows[i].Describe().c_str(), hasMore);
        if (rows[i].IsDone()) continue;
        rows[i].AppendPass(points);
        hasMore = hasMore || !rows[i].IsDone();
    }
    return points;
}
