#include "game/core/MonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/assets/Reflection.h"

namespace Modules::Patterns::detail {

std::string SimpleTypeName(const std::type_info& type) {
    if (const engine::ComponentType* registered = engine::ComponentRegistry::Find(std::type_index(type)))
        return registered->name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace Modules::Patterns::detail
