// A rail line whose patches are each read at several points. The head cannot stop twice within a short distance, so
// it sweeps the rail several times and takes some of each patch's samples in every pass.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "geometry/patchlist.h"

/// The patches of one area's row within a rail line, and how far their samples have been handed out.
class PatchRow {
public:
    /// `first` is the place of the first of `patches` in the rail line.
    PatchRow(std::span<PatchInfo* const> patches, unsigned first, const VQ::SampleGrid& samples);

    bool IsDone() const { return nextIndexY_ >= ny_; }

    /// Appends the points of the row's next pass, from left to right.
    void AppendPass(std::vector<PatchInfo>& points);

    std::string Describe() const;

private:
    bool IsMultisampleRow() const { return nx_ >= 2 || ny_ >= 2; }
    int SampleId(int indexX) const { return nextIndexY_ * nx_ + indexX + 1; }

    /// With a step of 0, each column of samples has a pass of its own.
    int PassesPerSampleRow() const { return stepX_ > 0 ? stepX_ : nx_; }

    PatchInfo SamplePoint(unsigned patchIndex, int indexX) const;

    std::span<PatchInfo* const> patches_;
    unsigned first_;
    std::span<const cv::Point2d> offsets_;
    int nx_ = 1;
    int ny_ = 1;
    int stepX_ = 0;  ///< Sample columns from one point of a patch to its next in the same pass.
    int nextIndexX_ = 0;
    int nextIndexY_ = 0;
};

/// Splits a rail line, given from left to right, into its rows. They refer to `rail` and `lists`.
std::vector<PatchRow> SplitIntoPatchRows(std::span<PatchInfo* const> rail, const PatchLists& lists);

/// The points of the next pass over the `rows` that are not done, from left to right.
std::vector<PatchInfo> NextPass(std::span<PatchRow> rows);
