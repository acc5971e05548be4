// Tesseract's OpenMP on the engine's one thread.
#pragma once

namespace ocroscript {

// On two cores Tesseract's OpenMP threads make a page several times slower than one thread.
// num_threads() clauses inside Tesseract override omp_set_num_threads(), but no region may
// fork once no nesting level is active. OMP_* variables are read when libgomp loads, so this
// is the in-process way to serialise.
void SerialiseOpenMp();

}  // namespace ocroscript
