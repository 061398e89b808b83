#pragma once
// What a cash counter counts in: big numbers, or a plain float shown as a whole number.
namespace Runtime {

enum class CashReceiverUnitType { BigNumber = 0, Int = 1, Float = 2 };

}  // namespace Runtime
