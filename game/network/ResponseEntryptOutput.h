#pragma once
// The envelope of an encrypted backend answer: {"data": ..., "meta": ...}.
#include <nlohmann/json.hpp>

#include <string>

namespace Modules::Utilities {

struct ResponseEntryptOutput {
    std::string data;  // the encrypted payload
    std::string meta;  // accompanying information
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ResponseEntryptOutput, data, meta)

}  // namespace Modules::Utilities
