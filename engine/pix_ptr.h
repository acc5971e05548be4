// Owned Leptonica images as they cross the engine's rooms: destroyed with their holder.
#pragma once

#include <memory>

struct Pix;

namespace ocroscript {

struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

}  // namespace ocroscript
