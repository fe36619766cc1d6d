/*
 * Picks the roughly square areas of a sheet and offers them to a detector one by one, cut out
 * upright, until one yields a module grid. The constructor fills the list of candidates, and
 * FindNext works on its last entry. The parameter iterator lives on between calls, so each call
 * resumes just behind the pair that last succeeded, still on the same area.
 */
#include "sheet/qr/qrcodesearch.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "geometry/rotation.h"
#include "sheet/qr/qrcodedetector.h"

namespace {

constexpr double kMaxSideRatio = 1.1;

/// Pixels of paper that a candidate takes in on every side.
constexpr int kCandidateMargin = 10;

// The minimum side is tested before the division, so a box without width never divides by zero. At
// a shorter side of 100 pixels, a longer one of 110 passes and 111 does not.
bool CouldBeQRCode(const LabelArea& area) {
    const auto [shorter, longer] = std::minmax(area.box.width, area.box.height);
    return area.IsValid() && shorter >= kMinQRLines && static_cast<double>(longer) / shorter <= kMaxSideRatio;
}

/// The pixels that `region` would have if the whole sheet were turned upright.
cv::Mat CutUpright(const VQImageBase& sheet, const cv::Rect& region) {
    if (sheet.rotationAngle == 0) return sheet.image(region);
    cv::Matx23d toRegion = MakeRotationMatrix2x3(sheet.rotationAngle, sheet.rotationCentre);
    // Shifting by the region's corner lets warpAffine compute the region alone: with region.x at
    // 200, a pixel turned to x = 230 lands in column 30.
    toRegion(0, 2) -= region.x;
    toRegion(1, 2) -= region.y;
    cv::Mat upright;
    cv::warpAffine(sheet.image, upright, toRegion, region.size(), cv::INTER_CUBIC);
    return upright;
}

}  // namespace

QRCodeSearch::QRCodeSearch(std::span<const LabelArea> areas, const cv::Size& sheetSize, const QRParamTables& tables)
    : qrParamIterator_(tables) {
    Log_printf_("#LabeledAreas: %zu\n", areas.size());
    for (const LabelArea& area : areas) {
        if (!CouldBeQRCode(area)) continue;
        // Clipping matters for areas near the border, because cutting a cv::Mat beyond its edges
        // throws.
        qrCandidateAreas_.push_back(
            Bounds::Of(area.box).GrownBy(kCandidateMargin).ClippedTo(Bounds::Of({{}, sheetSize})));
        PrintRect(qrCandidateAreas_.back(), "QRArea");
    }
    Log_printf_("qrCandidateAreas_.size: %zu\n", qrCandidateAreas_.size());
}

QRDetection QRCodeSearch::FindNext(const VQImageBase& sheet) {
    while (!qrCandidateAreas_.empty()) {
        const SourceLocation here;
        Log_printf_("%s(%d): qrCandidateAreas_.size: %zu\n", here.file, here.line, qrCandidateAreas_.size());
        if (qrParamIterator_.IsExhausted()) {
            qrCandidateAreas_.pop_back();
            qrParamIterator_.Reset();
            if (qrCandidateAreas_.empty()) break;
        }

        QRCodeDetector detector(CutUpright(sheet, qrCandidateAreas_.back().Rect()), qrCandidateAreas_.size() - 1);
        if (detector.DetectQRCode(qrParamIterator_) == AlgoResult::SUCCESS) {
            const QRDetectedParams parameters = qrParamIterator_.Current();
            // Moving on only after Current() was read makes the next call start with the following
            // pair.
            qrParamIterator_.Advance();
            return {AlgoResult::SUCCESS, parameters, detector.Cells()};
        }
        qrParamIterator_.Advance();
    }
    return {AlgoResult::QRCODE_NOT_FOUND};
}

cv::Mat MergeModules(const cv::Mat& image) {
    constexpr int kBlurSize = 5;
    constexpr int kErosionSize = 7;
    cv::Mat merged;
    cv::blur(image, merged, {kBlurSize, kBlurSize});
    // Erosion takes the darkest level of each 7 by 7 window. Ink grows by 3 pixels on every side,
    // which closes light gaps of up to 6 pixels.
    cv::erode(merged, merged, cv::Mat::ones(kErosionSize, kErosionSize, CV_8UC1));
    return merged;
}
