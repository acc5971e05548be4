// Reading the page image: a size limit checked before the pixels are decoded, a JPEG's EXIF
// orientation applied, so that a photographed page is read upright, and its compression judged.
#pragma once

#include <cstddef>
#include <string>

#include "page_limits.h"
#include "pix_ptr.h"

namespace ocroscript {

enum class ImageRead { kRead, kUnreadable, kTooLarge };

// Reads the image at `path`; on kRead, `*pix` is the upright page and `*quality`, when given,
// its JpegQuality. `width` and `height` are the image's size as
// stored, also on kTooLarge.
ImageRead ReadPageImage(const std::string& path, PixPtr* pix, int* width, int* height,
                        int* quality = nullptr);

// The EXIF orientation (1 to 8) of a JPEG file's bytes; 1 when it has none or is no JPEG.
int JpegOrientation(const unsigned char* bytes, size_t size);

// The quality (1 to 100, as libjpeg counts it) a JPEG file's bytes were compressed with,
// judged from its luminance quantization table; 0 when it has none or is no JPEG.
int JpegQuality(const unsigned char* bytes, size_t size);

// `pix` turned as the EXIF orientation says to show it; a new image, or null for 1 or an
// unknown value.
PixPtr Orient(Pix* pix, int orientation);

}  // namespace ocroscript
