// The grey level of each patch, and how well the levels of a scan agree with those of a reference.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <span>
#include <vector>

#include "geometry/patchlist.h"

/// In grey levels. A patch is a mismatch when its difference exceeds both.
struct DensityThresholds {
    int thres1 = 150;  ///< For the difference itself.
    int thres2 = 100;  ///< For its distance from the average difference.
};

struct DensityMismatch {
    uint16_t area;  ///< The index of its list.
    uint16_t row;
    uint16_t col;

    bool operator==(const DensityMismatch&) const = default;
};

/// A difference is the reference's grey level minus the scan's.
struct DensityDiffStats {
    double average = 0;
    double largest = -255;
    double smallest = 255;
    double sigma = 0;                         ///< The sample standard deviation.
    uint32_t total = 0;                       ///< Patches compared.
    uint32_t mismatch1 = 0;                   ///< Patches over the first threshold.
    uint32_t mismatch2 = 0;                   ///< Patches over both.
    std::vector<DensityMismatch> mismatches;  ///< Those over both, when the lists were given.
};

/// The mean of a grey image over the 5 x 5 pixels at the centre of every patch, valid or not, list by list.
std::vector<float> GetPatchDensities(std::span<const VQ::PatchList> lists, const cv::Mat& image);

/// Compares nothing when the two differ in length. Given the `lists` to whose patches the densities belong, it also
/// names the mismatches and, while the log is open, saves a table of all differences.
DensityDiffStats ComparePatchDensities(std::span<const float> cisPatchDensities,
                                       std::span<const float> refPatchDensities, const DensityThresholds& thresholds,
                                       std::span<const VQ::PatchList> lists = {});
