// Recognises a scan that shows only some regions of the sheet, beside the core's own recognition of the whole.
#pragma once

#include "core/recognition/ownedextractor.h"

struct MaskedScanDetection {
    OwnedExtractor extractor;  ///< Null when there was no memory for it. It shares the scan's pixels.
    AlgoResult intake = AlgoResult::OUT_OF_MEMORY;
    AlgoResult result = AlgoResult::OUT_OF_MEMORY;  ///< Of the intake if that failed, else of the detection.
};

/// `mode` is the temporary extractor's. Without a `paper`, or with one that has no geometry, that is searched for.
MaskedScanDetection DetectInMaskedScan(const cv::Mat& scan, const std::optional<ChartPaper>& paper, uint32_t mode);
