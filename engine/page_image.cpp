// A page image read upright, its size checked first and its JPEG quality judged.
#include "page_image.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace ocroscript {

namespace {

unsigned Read16(const unsigned char* p, bool big) {
    return big ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

unsigned long Read32(const unsigned char* p, bool big) {
    return big ? (static_cast<unsigned long>(Read16(p, true)) << 16 | Read16(p + 2, true))
               : (static_cast<unsigned long>(Read16(p + 2, false)) << 16 | Read16(p, false));
}

// The orientation tag of an EXIF block ("Exif\0\0" and a TIFF structure), or 1.
int ExifOrientation(const unsigned char* exif, size_t size) {
    if (size < 14 || std::memcmp(exif, "Exif\0\0", 6) != 0) return 1;
    const unsigned char* tiff = exif + 6;
    const size_t length = size - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    if (Read16(tiff + 2, big) != 42) return 1;
    const unsigned long ifd = Read32(tiff + 4, big);
    if (ifd > length - 2) return 1;
    const unsigned entries = Read16(tiff + ifd, big);
    for (unsigned i = 0; i < entries; ++i) {
        const unsigned long entry = ifd + 2 + 12ul * i;
        if (entry + 12 > length) return 1;
        // SHORT, one value, held in the entry itself.
        if (Read16(tiff + entry, big) == 0x0112 && Read16(tiff + entry + 2, big) == 3) {
            const unsigned value = Read16(tiff + entry + 8, big);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// Calls `segment(marker, payload, length)` for each marker segment of a JPEG's bytes before
// its image data, until it returns true; none when the bytes are no JPEG.
template <typename Segment>
void ForEachSegment(const unsigned char* bytes, size_t size, Segment segment) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return;
    size_t at = 2;
    while (at + 4 <= size && bytes[at] == 0xFF) {
        const unsigned marker = bytes[at + 1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 ||
            marker == 0xFF) {
            ++at;  // no length; fill bytes
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;
        const size_t length = Read16(bytes + at + 2, true);
        if (length < 2 || at + 2 + length > size) break;
        if (segment(marker, bytes + at + 4, length - 2)) break;
        at += 2 + length;
    }
}

}  // namespace

int JpegOrientation(const unsigned char* bytes, size_t size) {
    int orientation = 1;
    // The EXIF block comes among the first segments, before the image data.
    ForEachSegment(bytes, size, [&](unsigned marker, const unsigned char* data, size_t length) {
        if (marker == 0xE1) orientation = ExifOrientation(data, length);
        return orientation != 1;
    });
    return orientation;
}

int JpegQuality(const unsigned char* bytes, size_t size) {
    // The sum of the JPEG standard's luminance table; libjpeg scales it by the quality.
    constexpr double kStandardSum = 3688;
    double sum = 0;
    ForEachSegment(bytes, size, [&](unsigned marker, const unsigned char* data, size_t length) {
        if (marker != 0xDB) return false;
        for (size_t at = 0; at < length;) {
            const bool wide = data[at] >> 4;
            const size_t values = 64 * (wide ? 2 : 1);
            if (at + 1 + values > length) return true;
            if ((data[at] & 0x0F) == 0) {
                for (size_t i = 0; i < 64; ++i)
                    sum += wide ? Read16(data + at + 1 + 2 * i, true) : data[at + 1 + i];
                return true;
            }
            at += 1 + values;
        }
        return false;
    });
    if (sum <= 0) return 0;
    const double scale = 100 * sum / kStandardSum;
    const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
    return std::clamp(static_cast<int>(std::lround(quality)), 1, 100);
}

PixPtr Orient(Pix* pix, int orientation) {
    switch (orientation) {
        case 2:
            return PixPtr(pixFlipLR(nullptr, pix));
        case 3:
            return PixPtr(pixRotate180(nullptr, pix));
        case 4:
            return PixPtr(pixFlipTB(nullptr, pix));
        case 5: {  // transposed: a quarter turn clockwise, then mirrored
            PixPtr turned(pixRotate90(pix, 1));
            if (!turned || pixFlipLR(turned.get(), turned.get()) == nullptr) return nullptr;
            return turned;
        }
        case 6:
            return PixPtr(pixRotate90(pix, 1));
        case 7: {  // transversed: a quarter turn clockwise, then upside down
            PixPtr turned(pixRotate90(pix, 1));
            if (!turned || pixFlipTB(turned.get(), turned.get()) == nullptr) return nullptr;
            return turned;
        }
        case 8:
            return PixPtr(pixRotate90(pix, -1));
        default:
            return nullptr;
    }
}

ImageRead ReadPageImage(const std::string& path, PixPtr* pix, int* width, int* height,
                        int* quality) {
    pix->reset();
    *width = *height = 0;
    if (quality) *quality = 0;
    // The size from the header alone: a huge page is refused before its pixels take memory.
    l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, colormap = 0;
    if (pixReadHeader(path.c_str(), &format, &w, &h, &bps, &spp, &colormap) == 0) {
        *width = w;
        *height = h;
        if (static_cast<long long>(w) * h > kMaxPagePixels) return ImageRead::kTooLarge;
    }

    PixPtr read(pixRead(path.c_str()));
    if (!read) return ImageRead::kUnreadable;
    *width = static_cast<int>(pixGetWidth(read.get()));
    *height = static_cast<int>(pixGetHeight(read.get()));
    if (static_cast<long long>(*width) * *height > kMaxPagePixels) return ImageRead::kTooLarge;
    // The EXIF block and the quantization tables sit among a JPEG's first segments.
    std::vector<unsigned char> start(65536);
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        start.resize(std::fread(start.data(), 1, start.size(), file));
        std::fclose(file);
    } else {
        start.clear();
    }
    if (quality) *quality = JpegQuality(start.data(), start.size());
    if (PixPtr upright = Orient(read.get(), JpegOrientation(start.data(), start.size())))
        read = std::move(upright);
    *pix = std::move(read);
    return ImageRead::kRead;
}

}  // namespace ocroscript
