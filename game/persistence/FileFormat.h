/*
 * Selects the form in which FileSave writes and reads values.
 */
#pragma once

namespace SaveSystem {

enum class FileFormat { Binary = 0, Xml = 1, Json = 2 };

}  // namespace SaveSystem
