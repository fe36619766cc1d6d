// The picture of the paper that a capture hands to the host.
#pragma once

#include "core/cquillmarcore.h"

/// Gives the bytes of the upright, 8-bit picture of the paper in `imageSize` and, with an `image` that has pixels,
/// writes the picture into them, with its width, height and bit count. A record whose width and height are 0 has room
/// for `imageSize` bytes; one that states either has room for width x height. A picture that does not fit is
/// kErrNoRoomForChartImage, and leaves the record and its pixels as they were.
ErrorCode DeliverPaperImage(CQuillmarCore& core, uint32_t& imageSize, ZR5_ImageData* image);
