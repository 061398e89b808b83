#pragma once
// Analytics on this platform: every event is appended as one JSON line to analytics.jsonl in the
// data folder and flushed with it, so a killed game loses none that were reported. The folder is
// the one of the moment of the event (tests and --data-dir move it).
#include <filesystem>
#include <string>

#include "game/platform/AnalyticsSdk.h"

namespace Modules::Utilities {

class LocalAnalyticsSdk : public AnalyticsSdk {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    void Initialize() override;
    bool IsInitialized() const override { return initialized; }
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             const std::string& progression02 = {}, const std::string& progression03 = {}) override;

    static std::filesystem::path FilePath();

private:
    void Append(const std::string& line);
    bool initialized = false;
    bool warned = false;
};

}  // namespace Modules::Utilities
