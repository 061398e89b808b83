#pragma once
// The engine log: every message goes to every subscriber (the debug console lists them) and to
// stderr unless that sink is turned off (tests turn it off to keep their output readable).
#include <functional>
#include <string>
#include <typeinfo>

namespace engine {

enum class LogType { Info, Warning, Error, Assert, Exception };

const char* ToString(LogType type);

struct LogMessage {
    LogType type;
    std::string text;
    std::string stackTrace;  // empty where none is available
};

class Log {
public:
    using Subscriber = std::function<void(const LogMessage&)>;

    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Assertion(const std::string& text);
    // An exception caught by the frame loop; the context names the component and object.
    static void Exception(const std::exception& e, const std::string& context = {});
    static void Write(LogType type, const std::string& text);

    // Returns a token for Unsubscribe.
    static int Subscribe(Subscriber subscriber);
    static void Unsubscribe(int token);
    static void SetStderrEnabled(bool enabled);
    static void SetMinimumStderrLevel(LogType type);

    // The readable C++ name of a type ("Runtime::Boid").
    static std::string TypeName(const std::type_info& type);

    // A text of the current call stack, one frame a line.
    static std::string StackTrace(int skipFrames = 1);
};

namespace detail {
void AssertFailed(const char* condition, const char* why, const char* file, int line);
}  // namespace detail

}  // namespace engine

// An invariant of the engine's own bookkeeping: true when it holds; otherwise logs an Assert
// message naming the condition, the reason and the place, and is false so the caller can back
// out as before:   if (!ENGINE_ASSERT(index < size, "live list and index agree")) return;
#define ENGINE_ASSERT(condition, why) \
    (static_cast<bool>(condition) ? true : (::engine::detail::AssertFailed(#condition, why, __FILE__, __LINE__), false))
