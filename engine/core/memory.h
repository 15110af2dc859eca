// How the C library keeps freed memory. By default glibc serves a large block from the heap
// once one as large has been freed (its mmap threshold rises up to 32 MB), and keeps freed heap
// memory for later: pictures and sounds, allocated and freed screen after screen, then leave the
// process holding the high water mark of every screen before. Elsewhere both calls do nothing.
#pragma once

namespace qm {

// At start-up, before any thread: large blocks always come from their own mappings, which go
// back to the system when freed.
void keepLargeBlocksApart();
// Hands freed memory back to the system; called once a screen's pictures are let go.
void returnFreedMemory();

}  // namespace qm
