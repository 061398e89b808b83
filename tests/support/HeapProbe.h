#pragma once
// Heap bytes in use by the whole process (libcurl's own allocations included), and the peak
// since a mark. Under AddressSanitizer every allocation updates the peak, so a burst that is
// freed again inside one call still shows; elsewhere the peak is the highest sample taken.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
}
#endif

namespace heap {

inline std::size_t InUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

namespace detail {
inline std::atomic<std::size_t>& Peak() {
    static std::atomic<std::size_t> peak{0};
    return peak;
}
inline void Raise(std::size_t bytes) {
    auto& peak = Peak();
    std::size_t seen = peak.load(std::memory_order_relaxed);
    while (bytes > seen && !peak.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {}
}
#if defined(__SANITIZE_ADDRESS__)
inline std::atomic<bool>& Watching() {
    static std::atomic<bool> watching{false};
    return watching;
}
inline void OnMalloc(const volatile void*, std::size_t) {
    if (Watching().load(std::memory_order_relaxed)) Raise(__sanitizer_get_current_allocated_bytes());
}
inline void OnFree(const volatile void*) {}
#endif
}  // namespace detail

// Watches the heap from construction: Growth() is the peak above the bytes in use then.
class PeakWatch {
public:
    PeakWatch() : base_(InUse()) {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed =
            (__sanitizer_install_malloc_and_free_hooks(&detail::OnMalloc, &detail::OnFree), true);
        (void)installed;
        detail::Watching() = true;
#endif
        detail::Peak() = base_;
    }
    ~PeakWatch() {
#if defined(__SANITIZE_ADDRESS__)
        detail::Watching() = false;
#endif
    }
    PeakWatch(const PeakWatch&) = delete;
    PeakWatch& operator=(const PeakWatch&) = delete;

    // Records the bytes in use now (the only source of the peak without the sanitizer).
    void Sample() const { detail::Raise(InUse()); }
    std::size_t Growth() const {
        Sample();
        const std::size_t peak = detail::Peak().load();
        return peak > base_ ? peak - base_ : 0;
    }
    // Bytes in use now above the start (0 when fewer).
    std::size_t Held() const {
        const std::size_t now = InUse();
        return now > base_ ? now - base_ : 0;
    }

private:
    std::size_t base_;
};

constexpr std::size_t MiB = 1024 * 1024;

}  // namespace heap
