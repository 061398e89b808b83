#pragma once
// Generic table reader: binds the columns of a CSV table to the fields of a model by name.
// Columns without a field are ignored (so tables may carry comment columns, in any order), and
// fields without a column keep their defaults. A cell that does not convert, or a number outside
// its column's range (the model's Ranges), fails the table with an error naming the table, the
// line, the column and, for a range, the range.
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "game/core/TypeConverter.h"
#include "game/data/ArmsCSVAutoModel.h"
#include "game/data/CSVLoader.h"
#include "game/data/CSVModelDictionary.h"
#include "game/data/CSVTable.h"
#include "game/data/CharactersCSVAutoModel.h"
#include "game/data/ColumnRange.h"
#include "game/data/GeneralUpgradeCSVAutoModel.h"
#include "game/data/LevelCSVAutoModel.h"

namespace Data::AutoCSV {

// The model kinds a reader can build, resolved from their type names.
template <class... TModels>
struct AutoCSVModelKinds {
    static bool Known(const std::string& typeName) { return ((typeName == TModels::TypeName) || ...); }
};
using AutoCSVModelTypes =
    AutoCSVModelKinds<LevelCSVAutoModel, CharactersCSVAutoModel, GeneralUpgradeCSVAutoModel, ArmsCSVAutoModel>;

template <class TModel>
class BaseAutoCSVReader {
public:
    virtual ~BaseAutoCSVReader() = default;

    // Loads the table at `path` into one model per record, in file order.
    static std::vector<TModel> RealLoadConfig(const std::string& modelTypeName, const std::string& path) {
        CheckModelType(modelTypeName);
        return ReadModels(Modules::CSV::CSVLoader::LoadCSV(path));
    }

    // Reads a vertical table of name/value rows into one model: the field named by a record's
    // `keyColumn` cell receives its `valueColumn` cell.
    static TModel RealLoadNative(const std::string& modelTypeName, const std::string& path,
                                 const std::string& keyColumn, const std::string& valueColumn) {
        CheckModelType(modelTypeName);
        return ReadNative(Modules::CSV::CSVLoader::LoadCSV(path), keyColumn, valueColumn);
    }

    // The same two reads over an already parsed table.
    static std::vector<TModel> ReadModels(const Modules::CSV::CSVTable& table) {
        std::vector<TModel> models;
        models.reserve(table.Records().size());
        const auto& headers = table.Headers();
        for (const auto& record : table.Records()) {
            TModel model{};
            for (std::size_t column = 0; column < headers.size(); ++column) {
                const std::string& name = headers[column];
                Assign(model, name, record.GetField(name), table.Source, record.LineNumber, column + 1);
            }
            models.push_back(std::move(model));
        }
        return models;
    }

    static TModel ReadNative(const Modules::CSV::CSVTable& table, const std::string& keyColumn,
                             const std::string& valueColumn) {
        TModel model{};
        for (const auto& record : table.Records()) {
            const std::optional<std::string> key = record.GetField(keyColumn);
            if (!key) continue;
            Assign(model, *key, record.GetField(valueColumn), table.Source, record.LineNumber,
                   ColumnNumber(table, valueColumn));
        }
        return model;
    }

    // Indexes models by id; a later model with an id already present replaces the earlier one.
    static CSVModelDictionary<TModel> Index(const std::vector<TModel>& models, const std::string& source) {
        CSVModelDictionary<TModel> dict;
        dict.Source = source;
        for (const TModel& model : models) dict.Set(model.id, model);
        return dict;
    }

private:
    static void CheckModelType(const std::string& modelTypeName) {
        if (!AutoCSVModelTypes::Known(modelTypeName)) {
            throw engine::ArgumentException("Unknown configuration model type '" + modelTypeName + "'");
        }
        if (modelTypeName != TModel::TypeName) {
            throw engine::InvalidCastException("Configuration model type '" + modelTypeName + "' is not " +
                                               TModel::TypeName);
        }
    }

    static std::size_t ColumnNumber(const Modules::CSV::CSVTable& table, const std::string& name) {
        const auto& headers = table.Headers();
        for (std::size_t i = 0; i < headers.size(); ++i) {
            if (headers[i] == name) return i + 1;
        }
        return 0;
    }

    // Stores the converted cell in the field called `name`, if the model has one.
    static void Assign(TModel& model, const std::string& name, const std::optional<std::string>& cell,
                       const std::string& source, int line, std::size_t column) {
        auto visit = [&](const char* fieldName, auto& field) {
            if (name != fieldName) return;
            using Field = std::remove_reference_t<decltype(field)>;
            try {
                field = Modules::Converters::TypeConverter::DOConvert<Field>(cell);
            } catch (const engine::FormatException& e) {
                throw engine::FormatException(Where(source, line, column, name, cell) + e.what());
            } catch (const engine::OverflowException& e) {
                throw engine::OverflowException(Where(source, line, column, name, cell) + e.what());
            } catch (const engine::InvalidCastException& e) {
                throw engine::InvalidCastException(Where(source, line, column, name, cell) + e.what());
            } catch (const engine::ArgumentException& e) {
                throw engine::ArgumentException(Where(source, line, column, name, cell) + e.what());
            }
            if constexpr (std::is_arithmetic_v<Field> || std::is_same_v<Field, Modules::Patterns::BigNumber>) {
                const ColumnRange* range = FindRange(TModel::Ranges, name);
                if (range && !range->Holds(field))
                    throw engine::ArgumentOutOfRangeException(Where(source, line, column, name, cell) +
                                                              "out of range; expected " + range->Text());
            }
        };
        model.Reflect(visit);
    }

    static std::string Where(const std::string& source, int line, std::size_t column, const std::string& name,
                             const std::optional<std::string>& cell) {
        std::string where = source.empty() ? std::string("table") : source;
        if (line > 0) where += " line " + std::to_string(line);
        if (column > 0) where += " column " + std::to_string(column);
        return where + " '" + name + "' (cell \"" + cell.value_or("") + "\"): ";
    }
};

}  // namespace Data::AutoCSV
