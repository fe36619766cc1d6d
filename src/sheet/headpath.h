// The way of the sensor head along the rail lines of a sheet, and the marks that tell the instrument about it.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/patchinfo.h"

/// When the head goes back to its calibration position. It does so only from the left end of a leftward rail line.
struct MeasurementSequencerParams {
    double MaxCalibPathLength = 500.0;       ///< After this many millimetres of travel; 0 or less for never.
    uint32_t MaxCalibLeftwardRailCount = 0;  ///< After this many leftward rail lines; 0 for never.
};

enum class RailDirection { Rightward, Leftward };

class HeadPath {
public:
    /// In CIS pixels.
    cv::Point Position() const { return headPosition_; }

    /// From the head to the pixel on which `patch` is centred.
    cv::Point OffsetTo(const PatchInfo& patch) const;

    /// The longer of the two axes' travels to `patch`, which is what takes the time.
    int AxisDistanceTo(const PatchInfo& patch) const;

    /// Puts the head on the centre of `patch` without counting the way there.
    void PlaceOn(const PatchInfo& patch);

    /// Moves the head over one rail line of at least one patch, given from left to right. Leaves `rail` in measuring
    /// order, and replaces the direction, end and calibration marks of its patches.
    void Sweep(std::span<PatchInfo*> rail, RailDirection direction, const MeasurementSequencerParams& limits);

private:
    bool IsCalibrationDue(const MeasurementSequencerParams& limits) const;
    void Calibrate();

    cv::Point headPosition_;
    double pathLength_ = 0;           ///< Pixels travelled since the last calibration.
    uint32_t leftwardRailCount_ = 0;  ///< Since the last calibration.
};
