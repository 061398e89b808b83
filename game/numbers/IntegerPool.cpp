#include "game/numbers/IntegerPool.h"

#include <cstdlib>
#include <new>

namespace Modules::Patterns::IntegerPool {

namespace {

// The pool itself is trivially destructible (cheap to reach); a companion object frees its
// buffers when the thread ends, after which releases go straight to the allocator.
struct Pool {
    static constexpr int kSlots = 8;
    static constexpr int kMaxLimbs = 64;
    __mpz_struct items[kSlots];
    int count;
    bool closed;
};
thread_local Pool t_pool{};

struct Reaper {
    Reaper() = default;
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;
    ~Reaper() {
        while (t_pool.count > 0) mpz_clear(&t_pool.items[--t_pool.count]);
        t_pool.closed = true;
    }
};

void EnsureReaper() {
    thread_local Reaper reaper;
    (void)reaper;
}

// GMP's allocation hooks. Its defaults print "GNU MP: Cannot allocate memory" and abort; these
// raise std::bad_alloc instead, which unwinds through GMP's frames (the library carries unwind
// tables). The integer being written keeps its old buffer, so the caller's values stay valid.
void* Allocate(std::size_t size) {
    void* p = std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* Reallocate(void* old, std::size_t, std::size_t size) {
    void* p = std::realloc(old, size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void Free(void* p, std::size_t) { std::free(p); }

// Installed before main; the hooks use the same heap as GMP's defaults, so buffers allocated
// before them are freed correctly.
const bool kHooksInstalled = [] {
    mp_set_memory_functions(Allocate, Reallocate, Free);
    return true;
}();

}  // namespace

void Acquire(mpz_ptr z) {
    if (t_pool.count > 0) {
        MoveHeader(z, &t_pool.items[--t_pool.count]);
        z->_mp_size = 0;
    } else {
        mpz_init(z);
    }
}

void Release(mpz_ptr z) noexcept {
    if (z->_mp_alloc > 0 && z->_mp_alloc <= Pool::kMaxLimbs && t_pool.count < Pool::kSlots && !t_pool.closed) {
        if (t_pool.count == 0) EnsureReaper();
        MoveHeader(&t_pool.items[t_pool.count++], z);
    } else {
        mpz_clear(z);
    }
}

}  // namespace Modules::Patterns::IntegerPool
