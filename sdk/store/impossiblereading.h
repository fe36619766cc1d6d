// Which readings of the head no surface can give: a lying or broken unit sends them, and they are taken for lost.
#pragma once

#include <span>

#include "zr5sdk/types.h"

/// Whether a reading holds a value that is not finite or beyond any measure, or a radiance factor (a reflectance or the
/// glow of a brightener) below -0.05 or above 5. Logs the first such value.
bool IsImpossibleReading(std::span<const float, ZR5_RECORD_LENGTH> values);
