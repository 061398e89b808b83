#pragma once
// What a headquarters building does when the leader walks in.
namespace Runtime {

enum class HomeUIWindow {
    HIRE = 0,      // the bar: recruiting
    PROPERTY = 1,  // the upgrade shop
    WEAPON = 2,    // the arsenal: arms the unarmed members first
    SALE = 3,      // sells the cash case
    PORTAL = 4,    // the exit, once every enemy is dead
};

}  // namespace Runtime
