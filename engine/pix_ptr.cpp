// Leptonica images owned and released.
#include "pix_ptr.h"

#include <leptonica/allheaders.h>

namespace ocroscript {

// Drops one reference; pixDestroy nulls only this parameter copy.
void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

}  // namespace ocroscript
