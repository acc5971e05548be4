// Libraries below us (libpng, libjpeg, libtiff, Tesseract) may print warnings straight to the
// standard streams: stdout must hold nothing but the document, stderr nothing but our own line.
#pragma once

namespace ocroscript {

// Parks stdout and stderr on /dev/null for its lifetime.
class QuietStreams {
  public:
    QuietStreams();
    ~QuietStreams();
    QuietStreams(const QuietStreams&) = delete;
    QuietStreams& operator=(const QuietStreams&) = delete;

  private:
    int saved_[2] = {-1, -1};
};

}  // namespace ocroscript
