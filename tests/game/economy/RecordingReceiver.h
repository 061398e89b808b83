/*
 * Both overloads append to one public list, so it keeps call order across them and a test can read
 * it directly.
 */
#pragma once
// A receiver that records every arrival with its time.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "game/economy/IItemReceiver.h"

namespace cashtest {

class RecordingReceiver : public engine::MonoBehaviour, public Runtime::IItemReceiver {
public:
    struct Arrival {
        int quantity;
        // Empty when the arrival came through the overload without an amount, which keeps that
        // case apart from an amount of zero.
        std::optional<Modules::Patterns::BigNumber> amount;
        double time;
    };
    void OnItemAdded(int quantity) override {
        arrivals.push_back({quantity, std::nullopt, engine::Time::timeAsDouble()});
    }
    void OnItemAdded(int quantity, const Modules::Patterns::BigNumber& amount) override {
        arrivals.push_back({quantity, amount, engine::Time::timeAsDouble()});
    }
    std::vector<Arrival> arrivals;
};

}  // namespace cashtest
