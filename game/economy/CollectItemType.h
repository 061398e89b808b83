#pragma once
// How a world collect controller hands out its pieces: straight to the receiver, or dropped on
// the ground to wait until the player walks over them.
namespace Runtime {

enum class CollectItemType { IMMEDIATELY = 0, PICKUP = 1 };

}  // namespace Runtime
