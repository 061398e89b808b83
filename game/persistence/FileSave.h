#pragma once
// Typed values in files. The binary form is a one-string serialization stream (header record,
// string record with a 7-bit length prefix, end record); the Xml and Json forms hold records
// that list their fields. A write goes to a temporary file that replaces the target only when
// complete, so a failed or interrupted write leaves the old file as it was. File errors are
// logged and swallowed.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "game/persistence/FileFormat.h"
#include "game/persistence/RecordCodec.h"

namespace SaveSystem {

class FileSave {
public:
    explicit FileSave(FileFormat format = FileFormat::Binary) : fileFormat(format) {}

    FileFormat fileFormat;

    template <class T>
    void WriteToFile(const std::filesystem::path& filePath, const T& toSave) const {
        switch (fileFormat) {
            case FileFormat::Binary:
                if constexpr (std::is_same_v<T, std::string>) {
                    WriteBinary(filePath, toSave);
                } else {
                    LogSaveError("the binary form holds texts only");
                }
                break;
            case FileFormat::Xml:
                if constexpr (ListsFields<T>) {
                    WriteXml(filePath, toSave);
                } else {
                    LogSaveError("the Xml form holds records that list their fields");
                }
                break;
            case FileFormat::Json:
                WriteJson(filePath, toSave);
                break;
        }
    }

    // None when no file exists at the path (nothing logged) or when it cannot be read (logged).
    template <class T>
    std::optional<T> ReadFromFile(const std::filesystem::path& filePath) const {
        std::error_code ec;
        if (!std::filesystem::exists(filePath, ec)) return std::nullopt;
        return ReadFile<T>(filePath);
    }

    template <class T>
    std::optional<T> ReadFile(const std::filesystem::path& filePath) const {
        switch (fileFormat) {
            case FileFormat::Binary:
                if constexpr (std::is_same_v<T, std::string>) {
                    return ReadBinary(filePath);
                } else {
                    LogLoadError("the binary form holds texts only");
                    return std::nullopt;
                }
            case FileFormat::Xml:
                if constexpr (ListsFields<T>) {
                    return ReadXml<T>(filePath);
                } else {
                    LogLoadError("the Xml form holds records that list their fields");
                    return std::nullopt;
                }
            case FileFormat::Json:
                return ReadJson<T>(filePath);
        }
        return std::nullopt;
    }

    // The bytes of the binary form of `text`.
    static std::string EncodeBinary(const std::string& text);
    // The text of a binary form; throws engine::FormatException naming what is wrong.
    static std::string DecodeBinary(const std::string& bytes);

    static void WriteBinary(const std::filesystem::path& filePath, const std::string& text);
    static std::optional<std::string> ReadBinary(const std::filesystem::path& filePath);

    template <class T>
    static void WriteXml(const std::filesystem::path& filePath, const T& value) {
        static_assert(ListsFields<T>, "FileSave: the Xml form needs a record that lists its fields");
        std::string text;
        try {
            text = RecordCodec::ToXml(value);
        } catch (const std::exception& e) {
            LogSaveError(e.what());
            return;
        }
        WriteWhole(filePath, text);
    }

    template <class T>
    static void WriteJson(const std::filesystem::path& filePath, const T& value) {
        std::string text;
        try {
            text = RecordCodec::ToJson(value).dump();
        } catch (const std::exception& e) {
            LogSaveError(e.what());
            return;
        }
        WriteWhole(filePath, text);
    }

    template <class T>
    static std::optional<T> ReadXml(const std::filesystem::path& filePath) {
        static_assert(ListsFields<T>, "FileSave: the Xml form needs a record that lists its fields");
        try {
            return RecordCodec::FromXml<T>(ReadWhole(filePath));
        } catch (const std::exception& e) {
            LogLoadError(e.what());
            return std::nullopt;
        }
    }

    template <class T>
    static std::optional<T> ReadJson(const std::filesystem::path& filePath) {
        try {
            return RecordCodec::FromJson<T>(nlohmann::json::parse(ReadWhole(filePath)));
        } catch (const std::exception& e) {
            LogLoadError(e.what());
            return std::nullopt;
        }
    }

    // The file's bytes; throws engine::InvalidOperationException naming the file and the
    // problem when it cannot be opened or read.
    static std::string ReadWhole(const std::filesystem::path& filePath);

private:
    // Writes all of `bytes` or nothing; logs the save error on failure.
    static void WriteWhole(const std::filesystem::path& filePath, const std::string& bytes);
    static void LogSaveError(const std::string& description);
    static void LogLoadError(const std::string& description);
};

}  // namespace SaveSystem
