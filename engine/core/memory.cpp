#include "engine/core/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    // Setting the threshold turns off its rise; 128 KiB is glibc's own starting value, under a
    // 96 x 96 picture.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace qm
