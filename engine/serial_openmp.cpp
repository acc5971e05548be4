// Tesseract's OpenMP regions run on the calling thread: SerialiseOpenMp and libgomp's overrides.
#include "serial_openmp.h"

#include <omp.h>

// SerialiseOpenMp and the overrides share this object file: whatever calls the one links the
// others, so a static library cannot leave the overrides out.

#if defined(__ELF__) && defined(_OPENMP)
// libgomp starts a team and ends it with a futex wake for every parallel region, even one that
// may not fork: Tesseract's LSTM opens one per layer and time step, hundreds of thousands a
// page, each a system call. The engine reads on one thread anyway (SerialiseOpenMp), so it
// runs each region's body directly: an executable's definitions take precedence over
// libgomp's for libtesseract. These are the entry points libtesseract uses; a section body
// gets its sections in order, and a nested region keeps the outer one's.
namespace {
struct SerialSections {
    unsigned count = 0;
    unsigned next = 1;
};
thread_local SerialSections serial_sections;
}  // namespace

extern "C" {
void GOMP_parallel(void (*body)(void*), void* data, unsigned, unsigned) { body(data); }

void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned, unsigned count, unsigned) {
    const SerialSections outer = serial_sections;
    serial_sections = {count, 1};
    body(data);
    serial_sections = outer;
}

unsigned GOMP_sections_next() {
    return serial_sections.next <= serial_sections.count ? serial_sections.next++ : 0;
}

void GOMP_sections_end_nowait() {}
}
#endif

namespace ocroscript {

void SerialiseOpenMp() {
    omp_set_max_active_levels(0);
    omp_set_num_threads(1);
}

}  // namespace ocroscript
