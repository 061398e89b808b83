#pragma once
// Counts heap allocations made through operator new while a counter is alive. Including this
// header replaces the global operator new and delete of the test binary, so include it from
// one source file of a binary only. The count is per process; keep counted stretches single-
// threaded (no HTTP or audio threads running).
#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

class AllocationCounter {
public:
    AllocationCounter() {
        Active().fetch_add(1);
        Count() = 0;
    }
    ~AllocationCounter() { Active().fetch_sub(1); }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const { return Count().load(); }

    static std::atomic<int>& Active() {
        static std::atomic<int> active{0};
        return active;
    }
    static std::atomic<long>& Count() {
        static std::atomic<long> count{0};
        return count;
    }
    static void* Allocate(std::size_t size) {
        if (Active().load(std::memory_order_relaxed) > 0) Count().fetch_add(1, std::memory_order_relaxed);
        if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
        throw std::bad_alloc();
    }
    static void* AllocateAligned(std::size_t size, std::align_val_t align) {
        if (Active().load(std::memory_order_relaxed) > 0) Count().fetch_add(1, std::memory_order_relaxed);
        const std::size_t a = static_cast<std::size_t>(align);
        if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
        throw std::bad_alloc();
    }
};

}  // namespace testsupport

void* operator new(std::size_t size) { return testsupport::AllocationCounter::Allocate(size); }
void* operator new[](std::size_t size) { return testsupport::AllocationCounter::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return testsupport::AllocationCounter::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return testsupport::AllocationCounter::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return testsupport::AllocationCounter::AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return testsupport::AllocationCounter::AllocateAligned(size, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
