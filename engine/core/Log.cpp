/*
 * Formats messages and hands each one to stderr and to the subscribers. The level helpers,
 * exception reports and failed assertions all pass through Write, which reads the shared state
 * under a mutex and delivers after releasing it. Errors and worse also carry a stack trace.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "engine/core/Exceptions.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Subscriber> subscribers;
    int nextToken = 1;
    bool stderrEnabled = true;
    LogType minimumStderr = LogType::Info;
};

// Built on first use, so logging works even from static initialisers in other source files.
LogState& State() {
    static LogState state;
    return state;
}

// Error, Assert and Exception share rank 2, so a minimum stderr level of Exception still prints
// plain errors.
int Rank(LogType type) {
    switch (type) {
        case LogType::Info:
            return 0;
        case LogType::Warning:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Info:
            return "Info";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Exception:
            return "Exception";
    }
    return "Info";
}

void Log::Info(const std::string& text) { Write(LogType::Info, text); }
void Log::Warning(const std::string& text) { Write(LogType::Warning, text); }
void Log::Error(const std::string& text) { Write(LogType::Error, text); }
void Log::Assertion(const std::string& text) { Write(LogType::Assert, text); }

void Log::Exception(const std::exception& e, const std::string& context) {
    std::string kind;
    if (auto* ours = dynamic_cast<const engine::Exception*>(&e)) {
        kind = ours->Kind();
    } else {
        // typeid gives the dynamic type here, so a std::out_of_range caught as std::exception is
        // logged under its own name.
        kind = TypeName(typeid(e));
    }
    std::string text = kind + ": " + e.what();
    if (!context.empty()) text += " (in " + context + ")";
    Write(LogType::Exception, text);
}

void Log::Write(LogType type, const std::string& text) {
    // Skips two frames, meant to be StackTrace and Write themselves, so the trace starts at the
    // caller.
    LogMessage message{type, text, Rank(type) >= 2 ? StackTrace(2) : std::string()};
    std::map<int, Subscriber> receivers;
    bool toStderr;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Receivers run from a copy, outside the lock, so they may log, subscribe or unsubscribe
        // without deadlocking on this non-recursive mutex. One removed during delivery can still
        // get the current message.
        receivers = s.subscribers;
        toStderr = s.stderrEnabled && Rank(type) >= Rank(s.minimumStderr);
    }
    if (toStderr) std::fprintf(stderr, "[%s] %s\n", ToString(type), text.c_str());
    // The map is ordered by token, so receivers are called in the order they subscribed.
    for (auto& [token, receiver] : receivers) receiver(message);
}

int Log::Subscribe(Subscriber subscriber) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.subscribers[token] = std::move(subscriber);
    return token;
}

void Log::Unsubscribe(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.subscribers.erase(token);
}

void Log::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

void Log::SetMinimumStderrLevel(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minimumStderr = type;
}

std::string Log::TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free; if it fails, the raw type name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string Log::StackTrace(int skipFrames) {
    void* frames[32];
    int count = backtrace(frames, 32);
    // One malloc block holds both the array and its strings, so only the array is freed. If the
    // allocation fails, the trace is empty.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    for (int i = skipFrames; i < count && symbols; ++i) {
        out += symbols.get()[i];
        out += '\n';
    }
    return out;
}

// Only logs and returns; ENGINE_ASSERT then yields false and the caller decides how to back out.
void detail::AssertFailed(const char* condition, const char* why, const char* file, int line) {
    Log::Assertion(std::string("Assertion failed: ") + why + " (" + condition + ") at " + file + ":" +
                   std::to_string(line));
}

}  // namespace engine
