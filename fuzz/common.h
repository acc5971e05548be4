// What the fuzz targets share: a private temporary folder, made once, and a fault that stops
// the run with a message, so libFuzzer keeps the input.
#ifndef ZALDORIN_FUZZ_COMMON_H
#define ZALDORIN_FUZZ_COMMON_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline char tempDir[] = "/tmp/zaldorin-fuzzXXXXXX";

// Made on first use and removed at exit (libFuzzer ends through exit() after -runs or
// -max_total_time); a crash leaves it for a look.
inline std::string TempDir() {
    static const bool made = [] {
        if (mkdtemp(tempDir) == nullptr) {
            perror("mkdtemp");
            abort();
        }
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(tempDir, ignored);
        });
        return true;
    }();
    (void)made;
    return tempDir;
}

[[noreturn]] inline void Fault(const char* what) {
    fprintf(stderr, "FAULT: %s\n", what);
    abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) Fault(what);
}

inline bool WriteBytes(const std::string& path, const unsigned char* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    fclose(file);
    return bytes;
}

}  // namespace fuzz

#endif
