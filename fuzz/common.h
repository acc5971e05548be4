// What the fuzz targets share besides the tests' file helpers (whose temporary root is removed
// when libFuzzer ends through exit() after -runs or -max_total_time, and left for a look after
// a crash): a fault that stops the run with a message, so libFuzzer keeps the input.
#ifndef ZALDORIN_FUZZ_COMMON_H
#define ZALDORIN_FUZZ_COMMON_H

#include <cstdio>
#include <cstdlib>

#include "test_files.h"

namespace fuzz {

[[noreturn]] inline void Fault(const char* what) {
    fprintf(stderr, "FAULT: %s\n", what);
    abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) Fault(what);
}

}  // namespace fuzz

#endif
