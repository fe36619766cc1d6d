// The host's image records, into which the core writes a picture of the sheet.
#pragma once

#include <cstdint>

#include "zr5sdk/types.h"

/// Whether `record` can take a picture of `byteCount` bytes. A record without pixels takes none, and so has room. One
/// of 0 x 0 leaves the room to the host; one that states a width or a height has room for width x height bytes.
bool HasRoomFor(const ZR5_ImageData& record, uint64_t byteCount);
