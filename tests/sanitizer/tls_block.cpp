// A library with a thread-local block too large for the allocator's size classes: loaded with
// dlopen, its block in each thread is a heap block of its own, placed at the start of fresh
// pages.
extern "C" {

thread_local char qm_tls_block[1 << 20];

char* qm_tls_block_touch() {
    qm_tls_block[0] = 1;
    return qm_tls_block;
}

}  // extern "C"
