#pragma once
// The desktop stand-in for the social/advertising service: there is nothing to set up, so it
// reports itself initialised from the start and counts activations.
#include "game/platform/AdsSdk.h"

namespace Modules::Utilities {

class LocalAdsSdk : public AdsSdk {
public:
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> onInitialized) override {
        if (onInitialized) onInitialized();
    }
    void ActivateApp() override { ++activations; }
    int Activations() const { return activations; }

private:
    int activations = 0;
};

}  // namespace Modules::Utilities
