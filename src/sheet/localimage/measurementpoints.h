// Hands out the patches that are corrected and not yet delivered, as measurement points in the order of the sequence.
// A point is a copy of its patch; that of a sample has the sample's number and centre.
#pragma once

#include <vector>

#include "sheet/measurementsequencer.h"

/// Follows the head from band to band, so that its path and its calibrations are continuous.
class MeasurementPointOutput {
public:
    /// Marks the patches as delivered. `sequence` points into `lists`.
    std::vector<PatchInfo> OutputMeasurementPoints(const PatchSequence& sequence, const PatchLists& lists,
                                                   const MeasurementSequencerParams& limits, Sampling sampling);

    /// Where the head stands after the last point, in CIS pixels.
    cv::Point LastPosition() const { return head_.Position(); }

private:
    std::vector<PatchInfo> OutputCentres(const PatchSequence& sequence);
    std::vector<PatchInfo> OutputMultisamplePoints(const PatchSequence& sequence, const PatchLists& lists,
                                                   const MeasurementSequencerParams& limits);
    void AppendSweep(std::vector<PatchInfo> pass, const MeasurementSequencerParams& limits,
                     std::vector<PatchInfo>& points);

    HeadPath head_;
};
