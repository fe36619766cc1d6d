/*
 * Sizes the margins from the bare content, so `height` and `width` keep describing it after the
 * frame is added.
 */
#include "chart/vqimagebase.h"

#include "geometry/rounding.h"
#include "imaging/utilfuncs.h"

// Margins are truncated to whole pixels: 205 rows at a ratio of 0.1 get 20 rows above and below,
// and 9 rows get none. One negative ratio drops both margins.
void VQImageBase::SetImage(const cv::Mat& content, double marginRatioV, double marginRatioH) {
    const bool hasMargins = marginRatioV >= 0 && marginRatioH >= 0;
    height = content.rows;
    width = content.cols;
    verticalMargin = hasMargins ? Truncate(height * marginRatioV) : 0;
    horizontalMargin = hasMargins ? Truncate(width * marginRatioH) : 0;
    image = content;
    if (verticalMargin != 0 || horizontalMargin != 0) AddMarginToImage(image, verticalMargin, horizontalMargin, kWhite);
}
