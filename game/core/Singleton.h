#pragma once
// Plain singleton base: the instance is created on first access under a per-type lock, so a
// first access from a background thread is safe. A throwing constructor releases the lock and
// leaves no instance behind; the next access tries again.
#include <mutex>

namespace Modules::Patterns {

template <class T>
class Singleton {
public:
    static T& Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (_instance == nullptr) {
            // Never deleted: singletons live for the whole run, and leaving them alive avoids
            // destruction-order trouble between singletons at process exit.
            _instance = new T();
        }
        return *_instance;
    }

    // True once the instance exists; does not create it.
    static bool HasInstance() {
        std::lock_guard<std::mutex> guard(_lock);
        return _instance != nullptr;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::mutex _lock;
    static inline T* _instance = nullptr;
};

}  // namespace Modules::Patterns
