#pragma once
// The small exception hierarchy every error the game raises maps onto. Each carries the
// message text the system gives, unchanged.
#include <stdexcept>
#include <string>

namespace engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // The kind's name, as the log and the debug console show it.
    virtual const char* Kind() const noexcept { return "Exception"; }
};

#define ENGINE_EXCEPTION_KIND(Name, Base)                            \
    class Name : public Base {                                       \
    public:                                                          \
        explicit Name(const std::string& message) : Base(message) {} \
        const char* Kind() const noexcept override { return #Name; } \
    };

ENGINE_EXCEPTION_KIND(ArgumentException, Exception)
ENGINE_EXCEPTION_KIND(ArgumentNullException, ArgumentException)
ENGINE_EXCEPTION_KIND(ArgumentOutOfRangeException, ArgumentException)
ENGINE_EXCEPTION_KIND(FormatException, Exception)
ENGINE_EXCEPTION_KIND(OverflowException, Exception)
ENGINE_EXCEPTION_KIND(DivideByZeroException, Exception)
ENGINE_EXCEPTION_KIND(InvalidCastException, Exception)
ENGINE_EXCEPTION_KIND(KeyNotFoundException, Exception)
ENGINE_EXCEPTION_KIND(MissingObjectException, Exception)
ENGINE_EXCEPTION_KIND(InvalidOperationException, Exception)
// A cipher failure: wrong key or IV size, text that is not whole blocks, bad padding.
ENGINE_EXCEPTION_KIND(CryptographicException, Exception)

#undef ENGINE_EXCEPTION_KIND

}  // namespace engine
