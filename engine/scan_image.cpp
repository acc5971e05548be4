// The address of the scan a page's text is shown over.
#include "scan_image.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pix_ptr.h"

namespace ocroscript {

namespace {

// The resolution of a scan that does not give its own: as a page of text at A4 width would.
constexpr int kAssumedDpi = 300;

std::string Base64(const unsigned char* bytes, size_t size) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const unsigned value = (bytes[i] << 16) | (i + 1 < size ? bytes[i + 1] << 8 : 0) |
                               (i + 2 < size ? bytes[i + 2] : 0);
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < size ? kDigits[(value >> 6) & 63] : '=';
        out += i + 2 < size ? kDigits[value & 63] : '=';
    }
    return out;
}

}  // namespace

bool ShownAsItIs(const std::string& path) {
    l_int32 format = IFF_UNKNOWN;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool found = findFileFormatStream(file, &format) == 0;
    std::fclose(file);
    return found && (format == IFF_PNG || format == IFF_JFIF_JPEG);
}

std::string FileAddress(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return "";
    // Every byte but the unreserved ones and the path's slashes escaped: a name with spaces,
    // quotes, '#', '?' or '%' is still the one file.
    std::string out = "file://";
    for (const unsigned char c : absolute.lexically_normal().string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string EmbeddedScan(Pix* pix) {
    if (!pix) return "";
    const int dpi = pixGetXRes(pix) > 0 ? pixGetXRes(pix) : kAssumedDpi;
    const float scale = std::min(1.0f, static_cast<float>(kScanDpi) / dpi);
    PixPtr converted(pixGetDepth(pix) == 32 || pixGetColormap(pix)
                         ? pixRemoveColormap(pix, REMOVE_CMAP_BASED_ON_SRC)
                         : pixConvertTo8(pix, 0));
    if (!converted) return "";
    Pix* source = converted.get();
    PixPtr smaller;
    if (scale < 1) {
        smaller.reset(pixScaleAreaMap(source, scale, scale));
        if (!smaller) return "";
        source = smaller.get();
    }
    l_uint8* data = nullptr;
    size_t size = 0;
    if (pixWriteMemJpeg(&data, &size, source, kScanQuality, 0) != 0 || !data) return "";
    std::string address = "data:image/jpeg;base64," + Base64(data, size);
    lept_free(data);
    return address;
}

}  // namespace ocroscript
