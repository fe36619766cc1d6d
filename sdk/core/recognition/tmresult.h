// What a template matching leaves behind. It is the costliest step of a recognition, so the core keeps it for as long
// as the scan and the chart stay the same.
#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "core/recognition/definedchart.h"
#include "diagnostics/confidenceflags.h"
#include "geometry/patchlist.h"

struct TMResult {
    cv::Mat maskedImage;               ///< The scan with nothing but the aligned areas.
    PatchLists patchLists;             ///< The aligned patches, in CIS pixels.
    uint32_t checksum = 0;             ///< Of the definition.
    ConfidenceFlags confidence = 0;    ///< The template warnings.
    ZR5_ChartCoordinate coordinate{};  ///< Of the aligned patches.
    int rotatedDeg = 0;

    /// What was matched. Nothing after a failure that says nothing about the chart, which is worth another try.
    std::optional<DefinedChart> chart;

    /// Whether the chart was found not to be the one on the sheet.
    bool IsMismatch() const {
        return (confidence & (ZR5_CONFIDENCE_W_TM_DISTORTION | ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH)) != 0;
    }
};

/// The error that stands for the gravest of the template warnings in `flags`.
ZR5_PremeasureError PremeasureErrorCodeFromConfidence(ConfidenceFlags flags);
