#pragma once
// A headless world for the cash pieces: small tables over a clean save, the shipped prefabs and
// materials, a fixed random seed, one physics step per frame, captured warnings and errors, and
// a record of every CashPickUp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/numbers/BigNumber.h"
#include "tests/support/TestSupport.h"

namespace cashtest {

using Modules::Patterns::BigNumber;

inline BigNumber N(const char* text) { return BigNumber::Parse(text); }
// Value equality: 123.450aa and 123.45aa are the same amount.
inline bool Same(const BigNumber& a, const BigNumber& b) { return a.CompareTo(b) == 0; }

constexpr int kMoneyLayer = 14;
constexpr float kStep = 0.02f;  // frame = one physics step

class CashWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Tables: bag capacity 100 at level 0 (1002: base 1, step 0.5), drop reward of 101: 3 x 1.1K.
    void WriteTables();
    // Replaces the characters table (drop amounts are read lazily).
    void WriteCharacters(const std::string& rows);

    void Steps(int n) { app.RunFrames(n, kStep); }
    void Seconds(float s) { app.RunFor(s, kStep); }
    engine::GameObject* Make(const std::string& name, const engine::Vector3& position = {0, 0, 0},
                             engine::Transform* parent = nullptr);
    // Sum and count of the pick-ups seen so far.
    BigNumber PickUpTotal() const;

    engine::HeadlessApp app;
    std::unique_ptr<testsupport::TempContent> content;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<BigNumber> pickUps;

private:
    int logToken = 0;
};

// Does what the home screen does with a pick-up, at once: a positive amount goes into the cash
// case; a negative one leaves the case into the coins.
class CaseBank {
public:
    CaseBank();
    ~CaseBank();
    CaseBank(const CaseBank&) = delete;
    CaseBank& operator=(const CaseBank&) = delete;
    BigNumber credited;  // every coin credit, summed
};

}  // namespace cashtest
