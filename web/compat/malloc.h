// Browser build: glibc's mallinfo2 over emscripten's mallinfo, and malloc_trim, which its
// allocator has but does not declare (see README.md).
#pragma once
#pragma GCC system_header
#include_next <malloc.h>

#include <stddef.h>

struct mallinfo2 {
    size_t arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost;
};

static inline struct mallinfo2 mallinfo2(void) {
    const struct mallinfo m = mallinfo();
    struct mallinfo2 r = {(size_t)m.arena,   (size_t)m.ordblks,  (size_t)m.smblks,   (size_t)m.hblks,
                          (size_t)m.hblkhd,  (size_t)m.usmblks,  (size_t)m.fsmblks,  (size_t)m.uordblks,
                          (size_t)m.fordblks, (size_t)m.keepcost};
    return r;
}

#ifdef __cplusplus
extern "C"
#endif
    int
    malloc_trim(size_t pad);
