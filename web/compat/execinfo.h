// Browser build: glibc's back-trace calls, finding no frames (see README.md). The browser's
// console shows the stack of an uncaught error itself.
#pragma once
#pragma GCC system_header

#include <stdlib.h>

static inline int backtrace(void** buffer, int size) {
    (void)buffer;
    (void)size;
    return 0;
}
static inline char** backtrace_symbols(void* const* buffer, int size) {
    (void)buffer;
    (void)size;
    return (char**)0;
}
static inline void backtrace_symbols_fd(void* const* buffer, int size, int fd) {
    (void)buffer;
    (void)size;
    (void)fd;
}
