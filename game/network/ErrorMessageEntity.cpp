#include "game/network/ErrorMessageEntity.h"

#include <nlohmann/json.hpp>

namespace Modules::Network {

namespace {

std::string MemberText(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_primitive()) return it->dump();
    return {};
}

}  // namespace

std::optional<ErrorMessageEntity> ErrorMessageEntity::Parse(std::string_view body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return ErrorMessageEntity{MemberText(json, "code"), MemberText(json, "message")};
}

}  // namespace Modules::Network
