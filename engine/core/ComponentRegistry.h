#pragma once
// Component types by name. Content names a type ("BoxCollider"); the registry makes an instance
// and reaches its field listing. Types register from their own source files with
// ENGINE_REGISTER_COMPONENT (engine/assets/Reflection.h), which also supplies the readers and
// writers of the fields; the object model only needs the names and the factory, so both live here.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class JsonFieldReader;
class JsonFieldWriter;
class FieldLister;

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;  // empty when not default-constructible
    // Empty when the type lists no fields.
    std::function<void(Component*, JsonFieldReader&)> read;
    std::function<void(Component*, JsonFieldWriter&)> write;
    std::function<void(Component*, FieldLister&)> list;
};

class ComponentRegistry {
public:
    // Defined in engine/assets/Reflection.h, where the field visitors are complete.
    template <class T>
    static bool Register(const std::string& name);
    static const ComponentType* Find(const std::string& name);
    static const ComponentType* Find(std::type_index type);
    static std::vector<std::string> Names();

private:
    static void Add(ComponentType t);
};

namespace detail {
// "Runtime::Timer" -> "Timer"
std::string SimpleTypeName(const char* qualified);
}  // namespace detail

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
