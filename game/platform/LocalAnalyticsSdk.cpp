/*
 * Turns each progression event into a JSON object and appends it as a line to a file, opening and
 * closing that file per event. Initialize only logs the destination once; events are written
 * whether or not it ran.
 */
#include "game/platform/LocalAnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/platform/TimeUtils.h"

namespace Modules::Utilities {

std::filesystem::path LocalAnalyticsSdk::FilePath() { return engine::DataPath::Get() / FILE_NAME; }

void LocalAnalyticsSdk::Initialize() {
    if (initialized) return;
    initialized = true;
    engine::Log::Info("Analytics: events go to " + FilePath().string());
}

void LocalAnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                            const std::string& progression02, const std::string& progression03) {
    nlohmann::json event = {
        {"time", TimeUtils::GetCurrentUTCSeconds()},
        {"event", "progression"},
        {"status", StatusName(status)},
        {"progression01", progression01},
    };
    // Empty optional levels are left out of the object, not stored as empty strings.
    if (!progression02.empty()) event["progression02"] = progression02;
    if (!progression03.empty()) event["progression03"] = progression03;
    Append(event.dump());
}

void LocalAnalyticsSdk::Append(const std::string& line) {
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    // The error code overload does not throw on failure; a missing folder shows up as a failed
    // stream below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Buffered text may fail only when written out, so the stream is tested after the flush.
    out.flush();
    if (out) return;
    // Analytics never stops the game; one warning names the file that cannot be written.
    if (!warned) engine::Log::Warning("Analytics: cannot append to " + path.string() + "; events are dropped");
    warned = true;
}

}  // namespace Modules::Utilities
