// The picture of a chart, drawn from its definition and its patch colours, and image files for such pictures.
#pragma once

#include <cstdint>

#include "protocol/errorcode.h"
#include "zr5sdk/types.h"

/// How the patch colours are given, and what is drawn from them.
struct ChartImageFormat {
    bool isRgb = true;    ///< An entry starts with R, G, B from 0 to 255; else with C, M, Y, K in percent. All floats.
    bool isColor = true;  ///< The image has the bytes B, G, R for each pixel; else one grey byte.
    uint32_t stride = 0;  ///< Bytes from one entry to the next; 0 for entries without a gap.
};

/// Draws a white sheet at 300 dpi, in rows without padding, with each patch as a solid rectangle. `patchColorArrays`
/// has an array for each area, with an entry for each of its patches, row by row.
///
/// An entry whose first three values all exceed 242 is changed to 242, so that the patch shows against the sheet.
///
/// The image is the caller's, to be given to DeleteChartImage. ZR5_ERROR_INVALID_ARGUMENT, with the outputs as they
/// were, for a null pointer, a sheet that is empty or too large, and counts beyond the definition's limits.
ErrorCode CreateChartImage(uint8_t** ppImage, uint32_t* pImageWidth, uint32_t* pImageHeight,
                           const ZR5_ChartCoordinate* pChart, float* const* patchColorArrays,
                           const ChartImageFormat& format);

/// Takes null as well.
void DeleteChartImage(uint8_t* image);

/// Writes an image of that form, in the format of the path's extension. Returns 0, or the error number: EINVAL without
/// a path, pixels or size, EFBIG for an image too large, ENOTSUP for a path without the extension of an image format,
/// the system's number for a file that cannot be written, and -1 for a failure that has none.
int32_t WriteBmpFile(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height, bool isColor);
