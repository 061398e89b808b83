/*
 * Keeps component types in two maps: byName holds the full records, byType leads from a C++ type
 * to a name, so a lookup by type goes through both. TypeName takes that path with the object's
 * dynamic type.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
// A local static, so registrations that run during static initialisation find the maps built.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void ComponentRegistry::Add(ComponentType t) {
    // Must come first: the next line moves t away. A repeated name replaces its record.
    R().byType.insert_or_assign(t.type, t.name);
    R().byName.insert_or_assign(t.name, std::move(t));
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = R().byName.find(name);
    return it == R().byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto it = R().byType.find(type);
    return it == R().byType.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, t] : R().byName) out.push_back(n);
    return out;
}

const char* Component::TypeName() const {
    const ComponentType* t = ComponentRegistry::Find(std::type_index(typeid(*this)));
    return t ? t->name.c_str() : "";
}

std::string detail::SimpleTypeName(const char* qualified) {
    std::string s(qualified);
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

}  // namespace engine
