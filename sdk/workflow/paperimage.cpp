#include "workflow/paperimage.h"

#include <climits>

#include "workflow/apperrors.h"

namespace {

bool HasRoomFor(const ZR5_ImageData& image, uint32_t byteCount) {
    const uint64_t stated = uint64_t{image.width} * image.height;
    return image.pImage == nullptr || stated == 0 || stated >= byteCount;
}

}  // namespace

ErrorCode DeliverPaperImage(CQuillmarCore& core, uint32_t& imageSize, ZR5_ImageData* image) {
    imageSize = core.GetChartPaperImageSize();
    if (image == nullptr) return kOk;
    if (!HasRoomFor(*image, imageSize)) return kErrNoRoomForChartImage;
    image->bitCount = CHAR_BIT;
    if (image->pImage == nullptr) return kOk;

    cv::Size size;
    if (const ErrorCode error = core.GetChartPaperImage({image->pImage, imageSize}, size)) return error;
    image->width = size.width;
    image->height = size.height;
    return kOk;
}
