#pragma once
// The social/advertising service: initialised once at start-up and told when the app is
// activated. The game relies on nothing it returns; LocalAdsSdk stands behind it here.
#include <functional>
#include <memory>

namespace Modules::Utilities {

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Calls onInitialized (on the main thread) once the service is ready.
    virtual void Init(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;

    static AdsSdk& Instance();
    // Replaces the service (tests; a platform port); null puts the local one back.
    static void Install(std::unique_ptr<AdsSdk> sdk);
};

}  // namespace Modules::Utilities
