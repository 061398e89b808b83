#pragma once
// Shared by the fuzz targets: the errors a parser may raise for bad input (anything else that
// escapes is a finding), a check that aborts with a message, and a quiet log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace fuzz {

// Runs `body`; the engine's own errors and JSON reader errors are the documented answers to
// bad input and end the run quietly.
template <class Body>
bool Refused(Body&& body) {
    try {
        body();
        return false;
    } catch (const engine::Exception&) {
        return true;
    } catch (const nlohmann::json::exception&) {
        return true;
    }
}

inline void Check(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void QuietLog() { engine::Log::SetStderrEnabled(false); }

}  // namespace fuzz
