/*
 * Gives tests captured logs and throwaway folders, with most setup done in constructors and undone
 * in destructors. A log capture subscribes to the engine's log and answers queries from its own
 * copy of the messages. The content guards switch the application's data path and clear the
 * resource cache on both entry and exit, so nothing cached from one folder is served for another.
 * The save folder follows the test environment's SetUp and TearDown instead.
 */
#include "tests/support/TestSupport.h"

#include <fstream>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"

namespace testsupport {

LogCapture::LogCapture(engine::LogType minimum) : minimum_(minimum) {
    engine::Log::SetStderrEnabled(false);
    token_ = engine::Log::Subscribe([this](const engine::LogMessage& m) {
        // Compares the enum's numeric values, so the order of LogType's values decides what is
        // kept.
        if (static_cast<int>(m.type) >= static_cast<int>(minimum_)) messages_.push_back(m);
    });
}

LogCapture::~LogCapture() {
    // The callback holds `this`, so it must be gone before messages_ is destroyed.
    engine::Log::Unsubscribe(token_);
    engine::Log::SetStderrEnabled(true);
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages_) out.push_back(m.text);
    return out;
}

bool LogCapture::Contains(const std::string& part) const {
    for (const auto& m : messages_)
        if (m.text.find(part) != std::string::npos) return true;
    return false;
}

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so afterwards `pattern` holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

TempContent::TempContent(const std::string& prefix) : folder_(prefix) {
    std::filesystem::create_directories(resources() / "CSV");
    previousData_ = engine::Application::dataPath();
    engine::Application::SetDataPath((folder_.path() / "assets").string());
    engine::Resources::ClearCache();
}

TempContent::~TempContent() {
    engine::Resources::ClearCache();
    // Runs before folder_ is destroyed, so the data path has left the folder by the time it is
    // deleted.
    engine::Application::SetDataPath(previousData_);
}

void TempContent::Write(const std::string& file, const std::string& text) const {
    const std::filesystem::path target = resources() / file;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out << text;
}

void TempContent::CopyShipped(const std::string& folder) const {
    const std::filesystem::path shipped = std::filesystem::path(STREETCREW_SOURCE_DIR) / "assets" / "Resources";
    // Without an overwrite option, copy throws on a file that already exists, so call this before
    // a Write that replaces a shipped file.
    std::filesystem::copy(shipped / folder, resources() / folder, std::filesystem::copy_options::recursive);
}

DataPathGuard::DataPathGuard() : DataPathGuard(std::string(STREETCREW_SOURCE_DIR) + "/assets") {}

DataPathGuard::DataPathGuard(const std::string& folder) {
    engine::Application::SetDataPath(folder);
    engine::Resources::ClearCache();
}

DataPathGuard::~DataPathGuard() {
    engine::Application::SetDataPath("");
    engine::Resources::ClearCache();
}

void SaveFolderEnvironment::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "streetcrew-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    folder_ = pattern;
    engine::Application::SetPersistentDataPath(folder_.string());
}

void SaveFolderEnvironment::TearDown() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace testsupport
