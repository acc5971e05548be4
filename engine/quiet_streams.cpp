// The libraries' own output kept off standard output and error.
#include "quiet_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace ocroscript {

namespace {

constexpr int kStreams[2] = {STDOUT_FILENO, STDERR_FILENO};

}  // namespace

QuietStreams::QuietStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int i = 0; i < 2; ++i) {
        saved_[i] = fcntl(kStreams[i], F_DUPFD_CLOEXEC, 0);
        // A stream that could not be saved could not be restored, so it stays as it is.
        if (saved_[i] >= 0 && null >= 0) dup2(null, kStreams[i]);
    }
    if (null >= 0) close(null);
}

QuietStreams::~QuietStreams() {
    // What was buffered meanwhile must drain before the real descriptors return, or it would reach
    // them.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < 2; ++i) {
        if (saved_[i] < 0) continue;
        dup2(saved_[i], kStreams[i]);
        close(saved_[i]);
    }
}

}  // namespace ocroscript
