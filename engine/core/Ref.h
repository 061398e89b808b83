/*
 * Pairs a raw pointer with a shared liveness record. Binding to a target goes through Reset, which
 * fetches that record, and reading goes through get, which consults it before giving out the
 * pointer.
 */
#pragma once
// A weak handle to a scene object: reads as none once its target is destroyed.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    // ptr_ keeps its old value after the target dies, so it must not be read without this check;
    // the shared record outlives the object.
    T* get() const { return handle_ && handle_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator!=(const Ref& a, std::nullptr_t) { return a.get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void Reset(T* target) {
        ptr_ = target;
        // The cast to Object needs T to be a complete type wherever this gets instantiated.
        handle_ = target ? static_cast<const Object*>(target)->handle() : nullptr;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Handle> handle_;
};

}  // namespace engine
