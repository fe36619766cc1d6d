// The search for a sheet's QR code among its square areas. It can be resumed: when the caller cannot decode what was
// found, the search goes on with the next parameter pair, and after the last pair with the next area.
#pragma once

#include <opencv2/core.hpp>
#include <span>
#include <vector>

#include "chart/vqimagebase.h"
#include "diagnostics/algoresult.h"
#include "geometry/bounds.h"
#include "imaging/arealabeling.h"
#include "sheet/qr/qrparameters.h"

struct QRDetection {
    AlgoResult result = AlgoResult::FAILURE;
    QRDetectedParams parameters = {};  ///< With which the code was found.
    cv::Mat cells = {};                ///< Its cell image.
};

class QRCodeSearch {
public:
    /// `areas` are those of the upright sheet, which measures `sheetSize`.
    QRCodeSearch(std::span<const LabelArea> areas, const cv::Size& sheetSize, const QRParamTables& tables);

    /// The next module grid, or QRCODE_NOT_FOUND once every pair has been tried on every area. The pixels of `sheet`
    /// are not upright yet: its angle and centre say how to turn them.
    QRDetection FindNext(const VQImageBase& sheet);

private:
    std::vector<Bounds> qrCandidateAreas_;  ///< Taken from the back, the smallest first.
    QRParamIterator qrParamIterator_;
};

/// Blurs and thickens the ink, so that the modules of a code run together into one area.
cv::Mat MergeModules(const cv::Mat& image);
