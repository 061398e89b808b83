#pragma once
// The analytics service the game reports progression to. The game relies on nothing it returns;
// on this platform the local implementation (LocalAnalyticsSdk) stands behind it.
#include <memory>
#include <string>

namespace Modules::Utilities {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // A progression event: status, then up to three names from the coarsest ("Level", "3").
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                     const std::string& progression02 = {}, const std::string& progression03 = {}) = 0;

    // The installed service; the local one unless something else was installed.
    static AnalyticsSdk& Instance();
    // Replaces the service (tests; a platform port); null puts the local one back.
    static void Install(std::unique_ptr<AnalyticsSdk> sdk);

    static const char* StatusName(ProgressionStatus status);
};

}  // namespace Modules::Utilities
