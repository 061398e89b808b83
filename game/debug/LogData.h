#pragma once
// One captured log message as the console lists it.
#include <string>

namespace Runtime {

struct LogData {
    std::string time;  // "HH:mm:ss", local
    std::string type;  // "Info", "Warning", "Error" or "Fatal"
    std::string message;
    std::string stackTrace;
    std::string showName;  // the list line: "[" + type + "] [" + time + "] " + message
};

}  // namespace Runtime
