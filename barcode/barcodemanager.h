// The QR code library: texts to image files and back. Both functions may be called from several threads at once.
#ifndef ZR5_BARCODE_MANAGER_H
#define ZR5_BARCODE_MANAGER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QR_API extern "C" __attribute__((visibility("default")))
#else
#define QR_API __attribute__((visibility("default")))
#endif

enum {
    QR_OK = 0,
    QR_ENCODE_FAILED = 1,
    QR_FILE_UNREADABLE = 1,
    QR_NO_TEXT = 2,  ///< The image shows no readable code, or its text does not fit the buffer.
};

/// Reads the QR code in the image file `path` into `text`, a buffer of `*capacity` bytes, and terminates it. The code
/// may be turned by any number of quarters and be as small as one pixel a module.
/// The file is taken only when it is a plain one, and never waited for: a pipe or a device gives QR_FILE_UNREADABLE.
QR_API int32_t QRDecode(char* text, const int32_t* capacity, const char* path);

/// The same for the `size` bytes of an image file's content at `picture`.
QR_API int32_t QRDecodePicture(char* text, const int32_t* capacity, const uint8_t* picture, size_t size);

/// Writes the QR code of `text` as a grey image of `*imageSize` pixels a side, in the format of the path's extension.
/// The modules are as many whole pixels as leave a quiet zone of four. `*level` is the error correction, 0 to 3 for L,
/// M, Q and H.
QR_API int32_t QREncode(const char* path, const char* text, const uint32_t* level, const uint32_t* imageSize);

#endif
