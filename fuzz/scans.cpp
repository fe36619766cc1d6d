// Scans of any size and content, as a factory tool may hand them over or a damaged sensor may deliver them. A small
// picture from the input is enlarged to the scan's size, so that short inputs can still describe a sheet with patches.

#include <fuzzer/FuzzedDataProvider.h>
#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "core/cquillmarcore.h"
#include "workflow/paperimage.h"

namespace {

// Small scans: the pipeline's cost grows with the pixels, and a fuzzer needs many inputs a second.
constexpr int kMaxLines = 700;
constexpr int kMaxPixels = 1 << 21;
constexpr int kMaxPictureSide = 96;
constexpr uint8_t kBacking = 245;  // what the sensor sees where there is no paper

cv::Mat MakeScan(FuzzedDataProvider& input, int width) {
    const int height = input.ConsumeIntegralInRange(1, std::min(kMaxLines, kMaxPixels / width));
    const int pictureWidth = input.ConsumeIntegralInRange(1, std::min(width, kMaxPictureSide));
    const int pictureHeight = input.ConsumeIntegralInRange(1, std::min(height, kMaxPictureSide));
    cv::Mat picture(pictureHeight, pictureWidth, CV_8UC1, cv::Scalar(kBacking));
    const std::vector<uint8_t> pixels = input.ConsumeBytes<uint8_t>(picture.total());
    std::copy(pixels.begin(), pixels.end(), picture.data);
    cv::Mat scan;
    cv::resize(picture, scan, cv::Size(width, height), 0, 0, cv::INTER_NEAREST);
    return scan;
}

/// As JIG_PreMeasurement: a scan of the host's size, searched for a QR code and for patches.
void PreMeasure(FuzzedDataProvider& input, CQuillmarCore& core) {
    const int width = input.ConsumeIntegralInRange(1, static_cast<int>(ZR5_CIS_WIDTH));
    const uint32_t mode = input.PickValueInArray<uint32_t>({ZR5_PREMEASURE_AUTO, ZR5_PREMEASURE_MATRIX, 7});
    const uint8_t resolution = input.ConsumeIntegral<uint8_t>();
    const cv::Mat scan = MakeScan(input, width);
    const auto lock = core.LockSheet();
    core.SetPreMeasurementType(mode, input.ConsumeIntegralInRange(0, 300), input.ConsumeIntegralInRange(0, 70));
    AlgoResult qrResult = AlgoResult::FAILURE;
    const PreMeasurementInput scanned = {.image = scan.data,
                                         .width = static_cast<uint32_t>(scan.cols),
                                         .height = static_cast<uint32_t>(scan.rows),
                                         .measurementMode = mode,
                                         .resolutionMode = resolution};
    if (core.GetPatchPositionData(scanned, qrResult) != kOk) return;
    core.ResetPatchPosConvert();
    core.StoreRecogResult(core.GetValidPatchRecogResult());
}

/// As ZR5_GetCaptureResult, into a buffer of the size that its record states, or of the picture's with 0 x 0.
void DeliverPicture(FuzzedDataProvider& input, CQuillmarCore& core) {
    ZR5_ImageData record = {input.ConsumeIntegralInRange<uint32_t>(0, ZR5_CIS_WIDTH),
                            input.ConsumeIntegralInRange<uint32_t>(0, kMaxLines), 0, 0, nullptr};
    const bool statesNoSize = record.width == 0 && record.height == 0;
    // A buffer of at least a byte, so that a record that states no room still has pixels to overrun.
    std::vector<uint8_t> pixels(statesNoSize ? core.GetChartPaperImageSize()
                                             : std::max(record.width * record.height, 1U));
    record.pImage = pixels.data();
    uint32_t imageSize = 0;
    DeliverPaperImage(core, imageSize, &record);
}

/// As a factory tool may describe a scan for JIG_PatchRecognition: of any size, in a buffer of just that many bytes,
/// which begin with those of `scan`.
ZR5_ImageData Restate(FuzzedDataProvider& input, const cv::Mat& scan, std::vector<uint8_t>& pixels) {
    const uint32_t width = input.ConsumeIntegralInRange<uint32_t>(1, ZR5_CIS_WIDTH);
    const uint32_t height = input.ConsumeIntegralInRange<uint32_t>(0, scan.rows);
    const uint32_t bitCount = input.PickValueInArray<uint32_t>({8, 16, 24});
    pixels.assign(size_t{width} * height * bitCount / 8, kBacking);
    std::copy_n(scan.data, std::min(pixels.size(), scan.total()), pixels.begin());
    return {width, height, bitCount, 0, pixels.data()};
}

/// As a capture followed by the automatic recognition, of whole CIS lines unless the input goes on to describe them
/// otherwise.
void Recognise(FuzzedDataProvider& input, CQuillmarCore& core) {
    const cv::Mat scan = MakeScan(input, ZR5_CIS_WIDTH);
    std::vector<uint8_t> restated;
    const ZR5_ImageData lines = input.ConsumeBool()
                                    ? Restate(input, scan, restated)
                                    : ZR5_ImageData{ZR5_CIS_WIDTH, static_cast<uint32_t>(scan.rows), 8, 0, scan.data};
    const auto lock = core.LockSheet();
    AlgoResult detection = AlgoResult::FAILURE;
    if (core.PatchRecognition({.recogMode = RECOG_AUTO, .pRawCISImage = &lines}) != kOk) return;
    core.DetectBarcodeImage(nullptr, detection);
    DeliverPicture(input, core);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CQuillmarCore core;
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        PreMeasure(input, core);
    else
        Recognise(input, core);
    return 0;
}
