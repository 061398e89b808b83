/*
 * Converts a record to JSON or XML text and back by handing a small visitor to the record's
 * Reflect method. The visitor's operator() receives each field with its name and calls ToJson,
 * Read, WriteXml or ReadXml on it, and these recurse into nested records and lists. The branch for
 * each type is picked at compile time, and a type with Reflect matches first. The codec keeps no
 * state of its own. Since one Reflect serves both directions, the names given there are the saved
 * format: renaming one makes older data for that field go unread.
 */
#pragma once
// How saved records become JSON and XML. A record lists its fields once:
//
//     struct ArmsData {
//         int32_t Id = 0;
//         int32_t Lv = 0;
//         template <class V> void Reflect(V& v) { v("Id", Id); v("Lv", Lv); }
//     };
//
// Fields may be booleans, integers, floats, texts, BigNumbers, vectors of these and nested
// records. A type without Reflect goes through nlohmann-json's own to_json/from_json.
// Reading fills the fields that the text has and leaves the others at their defaults;
// integers come back through the stored-value conversion, so a 64-bit JSON integer fits an
// int32_t field.
#include <cxxabi.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/core/Exceptions.h"
#include "game/core/TypeConverter.h"
#include "game/numbers/BigNumber.h"

namespace SaveSystem {

namespace detail {
// A visitor that accepts a field of any type and does nothing. ListsFields needs some concrete
// visitor to ask the compiler whether Reflect can be called; it is never run for that.
struct FieldProbe {
    template <class F>
    void operator()(const char*, F&) {}
};
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};
}  // namespace detail

// The record is taken as a non-const reference because Reflect must also be able to fill fields. A
// type that fails this test falls through to the scalar, list or library branches below.
template <class T>
concept ListsFields = requires(T& record, detail::FieldProbe& probe) {
    record.Reflect(probe);
};

class RecordCodec {
public:
    using BigNumber = Modules::Patterns::BigNumber;

    // Compact JSON; text that is not UTF-8 is replaced rather than refused.
    static std::string Dump(const nlohmann::json& json) {
        return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Without this overload an ordered_json argument would be converted to the plain json type,
    // which sorts its keys, and the order of insertion would be lost.
    static std::string Dump(const nlohmann::ordered_json& json) {
        return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    // Field-by-field equality, through the fields' JSON.
    template <class T>
    static bool SameFields(const T& a, const T& b) {
        // Two NaN fields count as equal here, since both become the text "NaN", whereas a plain ==
        // on the floats would call them different.
        return ToJson(a) == ToJson(b);
    }

    template <class T>
    static nlohmann::json ToJson(const T& value) {
        if constexpr (ListsFields<T>) {
            // Starting from an explicit object makes a record with no fields come out as {} and
            // not null, which Read would refuse.
            nlohmann::json object = nlohmann::json::object();
            Writer writer{object};
            // Reflect is not const because reading uses it too. The cast holds as long as Reflect
            // merely passes its fields on: Writer takes each one as const through ToJson and
            // changes nothing.
            const_cast<T&>(value).Reflect(writer);
            return object;
        } else if constexpr (std::is_same_v<T, BigNumber>) {
            return value.ToString();
        } else if constexpr (detail::IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
            // An empty list is written as [] and so stays distinct from an absent one. A
            // vector<bool> skips this branch and is written by the library's own array conversion;
            // Read still fills it element by element.
            nlohmann::json array = nlohmann::json::array();
            for (const auto& element : value) array.push_back(ToJson(element));
            return array;
        } else if constexpr (std::is_floating_point_v<T>) {
            // JSON has no NaN or infinity (they would be written as null and read back as 0):
            // they go as the texts the stored-value conversion reads.
            if (!std::isfinite(value)) return NonFiniteText(value);
            // The library stores floating-point numbers as double, so a float is widened first:
            // 0.1f appears in the text as 0.10000000149011612, which is the float's exact value
            // rather than a rounding error added here.
            return nlohmann::json(value);
        } else {
            return nlohmann::json(value);
        }
    }

    // Throws nlohmann::json exceptions or engine exceptions for JSON of another shape.
    template <class T>
    static T FromJson(const nlohmann::json& json) {
        // Reading fills a local value, so a throw half way through leaves the caller without a
        // partly read record.
        T value{};
        Read(json, value);
        return value;
    }

    // Fills an existing value in place. For a record this is a merge: a field missing from the
    // JSON keeps what it held before the call, and nested records behave the same way.
    template <class T>
    static void Read(const nlohmann::json& json, T& value) {
        if constexpr (ListsFields<T>) {
            if (!json.is_object()) throw engine::FormatException("A record must be a JSON object: " + json.dump());
            Reader reader{json};
            value.Reflect(reader);
        } else if constexpr (std::is_same_v<T, BigNumber>) {
            value = Modules::Converters::TypeConverter::DOConvert<BigNumber>(json);
        } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            value = Modules::Converters::TypeConverter::DOConvert<T>(json);
        } else if constexpr (detail::IsVector<T>::value) {
            if (!json.is_array()) throw engine::FormatException("A list must be a JSON array: " + json.dump());
            // A list is replaced, not extended; otherwise entries that a record has by default
            // would be doubled on load. A missing key keeps the default entries, while a stored []
            // removes them.
            value.clear();
            for (const auto& element : json) {
                typename T::value_type item{};
                Read(element, item);
                value.push_back(std::move(item));
            }
        } else {
            value = json.get<T>();
        }
    }

    // The record's type name without namespace, as the XML root and the EasySave suffix use it.
    template <class T>
    static std::string TypeName() {
        int status = 0;
        // The demangled text is allocated with malloc and belongs to this method, hence the free
        // below, which also accepts the null of a failed call. On failure the mangled name is used
        // instead.
        char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled != nullptr ? demangled : typeid(T).name();
        std::free(demangled);
        // Template arguments are cut off before the last "::" is sought, because they may contain
        // one themselves: "A::Box<B::Item>" becomes "A::Box" and then "Box", where searching the
        // whole name would give "Item>".
        size_t angle = name.find('<');
        std::string head = angle == std::string::npos ? name : name.substr(0, angle);
        size_t colon = head.rfind("::");
        return colon == std::string::npos ? head : head.substr(colon + 2);
    }

    // For a record ArmsData with Id 3 and Lv 2 the body is
    // <ArmsData><Id>3</Id><Lv>2</Lv></ArmsData>, without line breaks or indentation. The
    // declaration is added by hand so that it names the encoding.
    template <class T>
    static std::string ToXml(const T& value) {
        pugi::xml_document document;
        auto declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "utf-8";
        pugi::xml_node root = document.append_child(TypeName<T>().c_str());
        WriteXml(root, value);
        StringWriter out;
        document.save(out, "", pugi::format_raw);
        return out.text;
    }

    // Throws engine::FormatException for text that is not XML of T.
    template <class T>
    static T FromXml(const std::string& text) {
        pugi::xml_document document;
        pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
        if (!parsed) throw engine::FormatException(std::string("The XML text cannot be read: ") + parsed.description());
        pugi::xml_node root = document.document_element();
        // The root must carry the name ToXml gave it, so renaming a record type makes its stored
        // XML unreadable. Empty text does not get this far: it has no root element and already
        // fails the parse check.
        if (TypeName<T>() != root.name()) {
            throw engine::FormatException("The XML text holds <" + std::string(root.name()) + ">, not <" +
                                          TypeName<T>() + ">");
        }
        T value{};
        ReadXml(root, value);
        return value;
    }

private:
    struct Writer {
        nlohmann::json& object;
        template <class F>
        void operator()(const char* name, F& field) {
            // JSON keys are kept sorted, so the order of calls in Reflect does not show in the
            // JSON, though it does in the XML. A name listed twice keeps the later field.
            object[name] = ToJson(field);
        }
    };
    struct Reader {
        const nlohmann::json& object;
        template <class F>
        void operator()(const char* name, F& field) {
            // Keys that Reflect does not ask for are ignored, so data holding fields the record
            // has since dropped still loads.
            auto it = object.find(name);
            if (it != object.end()) Read(*it, field);
        }
    };

    struct XmlWriter {
        pugi::xml_node node;
        template <class F>
        void operator()(const char* name, F& field) {
            WriteXml(node.append_child(name), field);
        }
    };
    struct XmlReader {
        pugi::xml_node node;
        template <class F>
        void operator()(const char* name, F& field) {
            // Takes the first child of that name. An element that is present but empty still
            // counts: it sets a text to "" and empties a list.
            pugi::xml_node child = node.child(name);
            if (child) ReadXml(child, field);
        }
    };

    struct StringWriter : pugi::xml_writer {
        std::string text;
        // The document may arrive in several pieces, so each call appends.
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    };

    template <class F>
    static const char* XmlElementName() {
        if constexpr (std::is_same_v<F, bool>)
            return "boolean";
        else if constexpr (std::is_same_v<F, int32_t>)
            return "int";
        else if constexpr (std::is_same_v<F, int64_t>)
            return "long";
        else if constexpr (std::is_same_v<F, float>)
            return "float";
        else if constexpr (std::is_same_v<F, double>)
            return "double";
        else if constexpr (std::is_same_v<F, std::string>)
            return "string";
        else
            return nullptr;
    }

    // Meant for values already found not to be finite: a finite positive number would come out as
    // "Infinity".
    template <class F>
    static std::string NonFiniteText(F value) {
        if (std::isnan(value)) return "NaN";
        return value > 0 ? "Infinity" : "-Infinity";
    }

    // Numbers use the JSON formatting, so the decimal point is a dot whatever the locale: 2.0f
    // gives "2.0".
    template <class F>
    static std::string ScalarText(const F& value) {
        if constexpr (std::is_same_v<F, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_same_v<F, std::string>)
            return value;
        else if constexpr (std::is_same_v<F, BigNumber>)
            return value.ToString();
        else if constexpr (std::is_floating_point_v<F>)
            return std::isfinite(value) ? nlohmann::json(value).dump() : NonFiniteText(value);
        else
            return nlohmann::json(value).dump();
    }

    // The node is a light handle passed by value; children added through it land in the same
    // document. A list field Ids holding the int32_t values 1 and 2 becomes
    // <Ids><int>1</int><int>2</int></Ids>.
    template <class F>
    static void WriteXml(pugi::xml_node node, const F& value) {
        if constexpr (ListsFields<F>) {
            XmlWriter writer{node};
            const_cast<F&>(value).Reflect(writer);
        } else if constexpr (detail::IsVector<F>::value) {
            using E = typename F::value_type;
            for (const auto& element : value) {
                std::string name;
                if constexpr (ListsFields<E>)
                    name = TypeName<E>();
                else if constexpr (std::is_same_v<E, BigNumber>)
                    name = "BigNumber";
                else
                    name = XmlElementName<E>();
                // The cast fixes the deduced type to E, even where a vector<bool> hands out
                // something other than a plain bool.
                WriteXml(node.append_child(name.c_str()), static_cast<const E&>(element));
            }
        } else {
            node.text().set(ScalarText(value).c_str());
        }
    }

    template <class F>
    static void ReadXml(pugi::xml_node node, F& value) {
        if constexpr (ListsFields<F>) {
            XmlReader reader{node};
            value.Reflect(reader);
        } else if constexpr (detail::IsVector<F>::value) {
            value.clear();
            for (pugi::xml_node child : node.children()) {
                // Any child element is taken as an item whatever its name; stray text between the
                // elements is skipped.
                if (child.type() != pugi::node_element) continue;
                typename F::value_type item{};
                ReadXml(child, item);
                value.push_back(std::move(item));
            }
        } else if constexpr (std::is_same_v<F, std::string>) {
            value = node.text().get();
        } else if constexpr (std::is_same_v<F, bool>) {
            // The match is exact, so "True" or an empty element throws instead of quietly reading
            // as false.
            std::string text = node.text().get();
            if (text == "true" || text == "1")
                value = true;
            else if (text == "false" || text == "0")
                value = false;
            else
                throw engine::FormatException("'" + text + "' is not an XML boolean");
        } else {
            value = Modules::Converters::TypeConverter::DOConvert<F>(std::string(node.text().get()));
        }
    }
};

}  // namespace SaveSystem
