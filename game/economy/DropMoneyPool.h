/*
 * Binds the generic ObjectPool to DropMoney, which gives component registration a concrete class
 * to name.
 */
#pragma once
#include "game/core/ObjectPool.h"
#include "game/economy/DropMoney.h"

namespace Runtime {

class DropMoneyPool : public Modules::Patterns::ObjectPool<DropMoney> {
public:
    template <class V>
    void Reflect(V& v) {
        ObjectPool<DropMoney>::Reflect(v);
    }
};

}  // namespace Runtime
