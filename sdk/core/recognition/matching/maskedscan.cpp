#include "core/recognition/matching/maskedscan.h"

#include "diagnostics/sdklog.h"

MaskedScanDetection DetectInMaskedScan(const cv::Mat& scan, const std::optional<ChartPaper>& paper, uint32_t mode) {
    SDKLOG_memoryInfo("before CreatePatchPosExtractor");
    MaskedScanDetection detection{MakeOwnedExtractor(mode)};
    SDKLOG_memoryInfo("after CreatePatchPosExtractor");
    if (!detection.extractor) return detection;

    detection.result = detection.intake =
        detection.extractor->SetCisWholeImage(scan, {.chartPaper = paper, .edit = true});
    SDKLOG_memoryInfo("after SetCisWholeImage");
    if (detection.intake != AlgoResult::SUCCESS) return detection;

    detection.extractor->SetResolutionMode(kResolutionSingle);
    SDKLOG_memoryInfo("after SetResolutionMode");
    SDKLOG_memoryInfo("before DetectPatchForWholeImage");
    detection.result = detection.extractor->DetectPatchForWholeImage();
    SDKLOG_memoryInfo("after DetectPatchForWholeImage");
    SDKLOG_printf("DetectPatchForWholeImage -> %d(%s)\n", static_cast<int>(detection.result),
                  GetAlgoResultName(detection.result));
    return detection;
}
