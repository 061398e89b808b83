#pragma once
// A player that plays the running game by itself, for headless play-throughs and balancing. It
// looks at what a person sees (the guidance arrow and what it points at, the cash lying about,
// the buildings, the HUD's coin total and case bar, the open window's rows and buttons) and acts
// only through touches on the screen: it drags the on-screen joystick and taps buttons, through
// the engine's input path. It walks to the arrow's target and lets the crowd fight, walks over
// the loot, sells the case when it is nearly full or the level is clear, shops at the bar, the
// arsenal and the upgrade shop after each sale, enters the portal and claims.
//
// The figures it records per level (time, coins, cash carried, members, upgrade levels) are read
// from the saved progress, never written.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace Runtime {
class EnterEventArea;
class Collecting3DAnimation;
}  // namespace Runtime

namespace Runtime::Bot {

// Saved progress as the bot reads it: what a restart must bring back.
struct Progress {
    int level = 0;
    std::string coins;  // exact decimal text
    int members = 0;
    int barLevel = 0;
    std::vector<std::pair<int, int>> upgrades;  // (upgrade id, level), in table order
    std::vector<std::pair<int, int>> stock;     // (weapon id, owned count), in table order
    std::vector<std::pair<int, int>> carried;   // (weapon id, carried count), in table order
    int capacity = 0;  // members the crew-size upgrade makes room for (follows from the upgrades)
    // One line, stable across runs: "level=2 coins=95 members=3 bar=0 upgrades=1001:0,... ..."
    std::string Line() const;
    static Progress Read();
};

struct Sample {
    float time = 0;  // game seconds since the level started
    double coins = 0;
    double cash = 0;
    int members = 0;
    int upgradeLevels = 0;  // sum of all upgrade levels and the bar level
};

// What the bot means to buy next, and its price.
struct Want {
    std::string name;  // the shop row's name ("Crew Size", "Knife", ...); empty for nothing
    int upgradeId = 0;  // a general upgrade, or 0
    int weaponId = 0;   // a weapon pack, or 0
    double price = 0;
};

struct LevelRecord {
    int level = 0;
    float seconds = 0;
    double coinsAtStart = 0;
    double coinsAtEnd = 0;
    double earned = 0;  // coins gained: sales, the bar's pile, the level reward
    double spent = 0;   // coins paid in the shops
    double loot = 0;    // cash picked up into the case during the level
    double reward = 0;  // the level's reward, paid at the claim
    double barIncome = 0;  // what the bar earns over the level's time at its rate of the moment
    int members = 0;
    int membersMax = 0;
    int upgradesBought = 0;  // purchases of any kind made during the level
    // Rivals of the street as the level starts: their summed hit points and attack.
    double rivalsHp = 0;
    double rivalsAttack = 0;
    int rivals = 0;
    Want nextWant;           // what the bot wants next once the level is over
    bool cleared = false;    // false for the level the run stopped in
    std::vector<Sample> samples;
    // Earned by playing the street: the loot and the reward.
    double PlayEarnings() const { return loot + reward; }
};

class AutoPlayer {
public:
    // Plays until level `lastLevel` is cleared, going on from the saved level; when the saved
    // level is already past it (0, say), it stops as soon as play could start.
    explicit AutoPlayer(int lastLevel);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    static constexpr float kLevelTimeLimit = 600;  // game seconds

    // Looks at the frame just drawn and queues the touches for the next one.
    void Think();
    bool Finished() const { return finished; }
    // 0 after clearing every level asked for; 1 after an error log or a level over the limit.
    int ExitCode() const { return failure.empty() ? 0 : 1; }
    const std::string& Failure() const { return failure; }
    const std::vector<LevelRecord>& Levels() const { return records; }

private:
    enum class Errand { None, Sell, Bar, Arsenal, Upgrades, Regroup };

    void Fail(const std::string& why);
    void StartLevel();
    void EndLevel();
    void Sample();

    // Hands: the joystick finger and the tapping finger.
    void Steer(const engine::Vector3& worldDirection);
    void ReleaseStick();
    bool Tap(engine::Button* button);
    bool TapPending() const { return tapUpDue; }

    // Eyes.
    engine::Transform* LeaderTransform() const;
    engine::GameObject* OpenWindow() const;
    engine::Transform* AreaOf(int action) const;
    engine::Transform* NearestLoot(const engine::Vector3& from) const;
    engine::Transform* BarPile() const;
    engine::Transform* BarPileSpot() const;
    int CrewOnScreen() const;
    float CaseFill() const;
    bool ArrowOnPortal() const;

    void Shop(engine::GameObject* window);
    // The upgrade the bot saves for, as a player reasons about it: the cheapest of Crew Size,
    // Attack, Health and, once the case ran full, Cash Case. Recruits and the bar's level are
    // bought on the way whenever affordable.
    Want NextWant() const;
    // A weapon pack while members go without, when the coins left over pay for it; else none.
    Want WeaponWant() const;
    void MeasureRivals();
    void Bought(const Want& want);
    bool Worthwhile(Errand e) const;
    void WalkTo(const engine::Vector3& target, float arriveWithin);

    int levelsWanted;
    bool trace = false;  // STREETCREW_BOT_TRACE: what the player sees, every two seconds, on stderr
    float lastTrace = -10;
    int logToken = 0;
    bool finished = false;
    std::string failure;

    // Fingers.
    bool stickDown = false;
    engine::Vector2 stickCentre;
    bool tapUpDue = false;
    engine::Vector2 tapAt;
    float nextTapTime = 0;

    // Plans.
    std::vector<Errand> errands;
    bool playing = false;
    float levelStart = 0;
    int levelOnScreen = 0;
    float lastSample = -1;
    float lastProgressCheck = 0;
    engine::Vector3 lastProgressPosition;
    float sidestepUntil = 0;
    std::vector<engine::Vector3> route;
    engine::Vector3 routeGoal;
    float nextRoute = 0;
    engine::Vector3 sidestep;
    float arrivedAt = -1;
    bool arsenalBought = false;
    bool arsenalSwapped = false;
    bool barVisitedSincePile = false;
    int barRaisedInLevel = -1;
    std::vector<std::string> boughtThisVisit;
    float saleStartFill = 0;
    float windowSeen = -1;
    std::string lastCoins;
    bool claimTapped = false;
    bool caseRanFull = false;      // the case filled during play since the last Cash Case level
    bool rivalsMeasured = false;
    double lastCash = 0;
    float lastIncomeAt = 0;
    std::vector<LevelRecord> records;

    // What the eyes found this frame; kept so that looking allocates nothing.
    mutable std::vector<EnterEventArea*> areasSeen;
    mutable std::vector<Collecting3DAnimation*> lootSeen;
};

}  // namespace Runtime::Bot
