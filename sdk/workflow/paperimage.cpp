/*
 * Answers in up to three stages, depending on what the host passes: the size alone, the size and
 * bit count, or the whole picture.
 */
#include "workflow/paperimage.h"

#include <climits>

#include "core/recognition/imagerecord.h"
#include "workflow/apperrors.h"

ErrorCode DeliverPaperImage(CQuillmarCore& core, uint32_t& imageSize, ZR5_ImageData* image) {
    imageSize = core.GetChartPaperImageSize();
    if (image == nullptr) return kOk;
    // Tested before the first write to the record, so that a refusal changes nothing in it.
    if (!HasRoomFor(*image, imageSize)) return kErrNoRoomForChartImage;
    image->bitCount = CHAR_BIT;
    if (image->pImage == nullptr) return kOk;

    cv::Size size;
    if (const ErrorCode error = core.GetChartPaperImage({image->pImage, imageSize}, size)) return error;
    // Set only after the picture has been delivered; a failed delivery leaves the old width and
    // height.
    image->width = size.width;
    image->height = size.height;
    return kOk;
}
