#pragma once
// Currency ids.

namespace Runtime {

class Currency {
public:
    static constexpr int Coins = 0;
    static constexpr int Gems = 1;
    static constexpr int Keys = 2;
};

}  // namespace Runtime
