/*
 * Decides whether a picture fits a host's record, multiplying in 64 bits against overflow.
 */
#include "core/recognition/imagerecord.h"

bool HasRoomFor(const ZR5_ImageData& record, uint64_t byteCount) {
    const bool statesNoSize = record.width == 0 && record.height == 0;
    return record.pImage == nullptr || statesNoSize || uint64_t{record.width} * record.height >= byteCount;
}
