/*
 * Supplies the object name under which MonoSingleton finds or creates its carrier, preferring the
 * registered component name and otherwise cutting the C++ name after its last "::".
 */
#include "game/core/MonoSingleton.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Log.h"

namespace Modules::Patterns::detail {

std::string SimpleTypeName(const std::type_info& type) {
    if (const engine::ComponentType* registered = engine::ComponentRegistry::Find(std::type_index(type)))
        return registered->name;
    std::string name = engine::Log::TypeName(type);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace Modules::Patterns::detail
