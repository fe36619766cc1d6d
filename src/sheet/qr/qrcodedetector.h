// Finds the module grid of the one QR symbol that nearly fills a small grey image, turns it upright and samples it.
// Decoding is left to the QR library.
#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "diagnostics/algoresult.h"
#include "sheet/qr/qrcells.h"
#include "sheet/qr/qrparameters.h"

/// The side of the smallest symbol: 21 modules of 3 pixels.
constexpr int kMinQRLines = 63;

class QRCodeDetector {
public:
    /// The pixels of `candidate` are only read. `areaId` names it in the log.
    QRCodeDetector(cv::Mat candidate, unsigned areaId) : candidate_(std::move(candidate)), areaId_(areaId) {}

    /// Tries the pairs of `parameters` from the current one on, and leaves it on the pair that found the symbol.
    /// SUCCESS, QRCODE_NOT_FOUND, or CIS_IMAGE_NOT_SET for an image without pixels.
    AlgoResult DetectQRCode(QRParamIterator& parameters);

    /// One try, with the same results.
    AlgoResult DetectQRCode(const QRDetectedParams& parameters);

    /// The cell image of the last success.
    const cv::Mat& Cells() const { return cells_; }

private:
    static constexpr double kFirstReferenceAngle = 10;

    std::optional<QRSymbol> FindUprightSymbol(const QRDetectedParams& parameters);

    cv::Mat candidate_;
    unsigned areaId_;
    double referenceAngle_ = kFirstReferenceAngle;  ///< The size of the last tilt measured, in degrees.
    cv::Mat cells_;
};
