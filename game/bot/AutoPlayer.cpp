// The built-in player: it reads the screen and plays through touches only.
// Sections, in order:
//   helpers         upgrade levels, screen centres, reachable targets, the world camera; progress
//   hands           steering the stick and tapping buttons
//   eyes            what the screen shows: the leader, windows, areas, loot, the bar, the case
//   the record      what each level sampled, for the balancing report
//   the mind        walking, shopping and the decision of each frame
#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/BossController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnterEventArea.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/RivalGrowth.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/screens/HQArmItem.h"
#include "game/screens/HQArsenalView.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/LevelCompleteView.h"
#include "game/screens/OfflineView.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/UpgradeView.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

namespace Runtime::Bot {
// ---- helpers ------------------------------------------------------------------------------------

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kStickFinger = 7;
constexpr int kTapFinger = 8;
constexpr float kSampleEvery = 1.0f;    // game seconds between report samples
constexpr float kTapEvery = 0.25f;      // a person's pace between taps
constexpr float kWindowSettle = 0.4f;   // a window is read once its opening has settled
constexpr float kSellAtFill = 0.85f;    // the case is taken home when this full
constexpr float kFightDistance = 0.2f;  // how close the leader stands to the rival he attacks
constexpr float kStuckAfter = 1.5f;     // seconds of walking without getting anywhere
constexpr int kSmallestCrew = 2;        // fewer members than this do not take on a rival

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }

double ToDouble(const Modules::Patterns::BigNumber& n) { return static_cast<double>(n.ToDecimal()); }

double CoinsNow() { return ToDouble(Data::DBCollection::CommonDataCollection::Coins()); }

int MembersNow() { return Data::Manager::UpgradeDataManager::Instance().GetHQMemberInfo().first; }

int UpgradeLevelsNow() {
    auto& upgrades = Data::Manager::UpgradeDataManager::Instance();
    int sum = std::get<0>(upgrades.GetHQBarInfo());
    for (const auto& [id, row] : Data::AutoCSV::AutoCsvReaderManager::Instance().GeneralUpgradeCSVAutoModelDic())
        sum += upgrades.GetUpgradeData(id).Level;
    return sum;
}

// The centre of a UI element in screen pixels, as the tap of a finger would land on it.
bool ScreenCentre(engine::GameObject* go, Vector2& out) {
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    if (!rt) return false;
    const engine::Rect r = rt->rect();
    const Vector3 c = rt->TransformPoint(Vector3(r.x + r.width / 2, r.y + r.height / 2, 0));
    out = Vector2(c.x, c.y);
    return true;
}

// Whether a finger put on the element would reach it: it is the top-most target there, or
// under it.
bool Reachable(engine::GameObject* go, const Vector2& at) {
    for (engine::GameObject* hit = engine::EventSystem::RaycastTop(at); hit; hit = hit->parent())
        if (hit == go) return true;
    return false;
}

// The camera the street is seen through: the one that follows the leader.
engine::Camera* WorldCamera() {
    if (engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO())
        if (auto* follow = player->GetComponentInChildren<CameraFollow>(); follow && follow->CameraToFollow())
            return follow->CameraToFollow();
    return UIManager::Instance()->GetCamera(0);
}

std::string ReadText(engine::Text* t) { return t ? t->text : std::string(); }

}  // namespace

std::string Progress::Line() const {
    std::ostringstream out;
    out << "level=" << level << " coins=" << coins << " members=" << members << " bar=" << barLevel << " upgrades=";
    for (size_t i = 0; i < upgrades.size(); ++i)
        out << (i ? "," : "") << upgrades[i].first << ":" << upgrades[i].second;
    out << " stock=";
    for (size_t i = 0; i < stock.size(); ++i) out << (i ? "," : "") << stock[i].first << ":" << stock[i].second;
    out << " carried=";
    for (size_t i = 0; i < carried.size(); ++i) out << (i ? "," : "") << carried[i].first << ":" << carried[i].second;
    out << " capacity=" << capacity;
    return out.str();
}

Progress Progress::Read() {
    using Data::DBCollection::CommonDataCollection;
    Progress p;
    p.level = CommonDataCollection::GameLv();
    p.coins = CommonDataCollection::Coins().ToDecimal().ToString();
    p.members = MembersNow();
    p.barLevel = std::get<0>(Data::Manager::UpgradeDataManager::Instance().GetHQBarInfo());
    auto& tables = Data::AutoCSV::AutoCsvReaderManager::Instance();
    for (const auto& [id, row] : tables.GeneralUpgradeCSVAutoModelDic())
        p.upgrades.emplace_back(id, Data::Manager::UpgradeDataManager::Instance().GetUpgradeData(id).Level);
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    for (int32_t id : tables.ArmsCSVAutoModelDic().Keys()) {
        p.stock.emplace_back(id, arms.GetArmsData(id).Count);
        p.carried.emplace_back(id, arms.GetHomieArmsData(id).Count);
    }
    auto& upgrades = Data::Manager::UpgradeDataManager::Instance();
    using Data::Manager::UpgradeDataManager;
    p.capacity = static_cast<int>(
        std::floor(upgrades.GetItemBonusValue(UpgradeDataManager::MEMBER_CAPACITY_ID,
                                              upgrades.GetUpgradeData(UpgradeDataManager::MEMBER_CAPACITY_ID).Level)));
    return p;
}

AutoPlayer::AutoPlayer(int levels) : levelsWanted(levels) {
    const char* t = std::getenv("STREETCREW_BOT_TRACE");
    trace = t && *t;
    logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
        if (m.type == engine::LogType::Info || m.type == engine::LogType::Warning) return;
        Fail("error log: " + m.text);
    });
}

AutoPlayer::~AutoPlayer() { engine::Log::Unsubscribe(logToken); }

void AutoPlayer::Fail(const std::string& why) {
    if (failure.empty()) failure = why;
    finished = true;
    // The level it stopped in keeps its figures so far.
    if (!records.empty() && !records.back().cleared) records.back().seconds = engine::Time::time() - levelStart;
}

// --- hands --------------------------------------------------------------------------------

void AutoPlayer::Steer(const Vector3& worldDirection) {
    auto* hud = engine::Object::FindObjectOfType<HomeView>();
    engine::Joystick* stick = hud ? hud->_Joystick.get() : nullptr;
    if (!stick) return;
    // The stick's up is the camera's forward along the ground, its right the camera's right.
    Vector3 forward(0, 0, 1), right(1, 0, 0);
    if (engine::Camera* cam = WorldCamera()) {
        forward = Flat(cam->transform()->forward());
        if (forward.sqrMagnitude() < 1e-8f) forward = Flat(cam->transform()->up());
        forward = forward.normalized();
        right = Vector3::Cross(Vector3(0, 1, 0), forward);
    }
    const Vector3 d = Flat(worldDirection).normalized();
    Vector2 axis(Vector3::Dot(d, right), Vector3::Dot(d, forward));
    if (!stickDown) {
        // The thumb comes down on the lower part of the joystick's area, where a player holds it.
        auto* area = dynamic_cast<engine::RectTransform*>(stick->transform());
        if (!area) return;
        const engine::Rect r = area->rect();
        const Vector3 c = area->TransformPoint(Vector3(r.x + r.width / 2, r.y + r.height * 0.3f, 0));
        stickCentre = Vector2(c.x, c.y);
        if (!Reachable(stick->gameObject(), stickCentre)) return;
        engine::Input::InjectTouch(kStickFinger, engine::TouchAction::Down, stickCentre);
        stickDown = true;
        // The thumb slides from the next frame on.
        return;
    }
    float reach = 60;
    if (stick->background) {
        const Vector3 a = stick->transform()->TransformPoint(Vector3(0, 0, 0));
        const float radius =
            std::min(stick->background->size().x, stick->background->size().y) * 0.5f * stick->handleRange;
        const Vector3 b = stick->transform()->TransformPoint(Vector3(radius, 0, 0));
        reach = std::max(12.0f, (b - a).magnitude() * 0.9f);
    }
    engine::Input::InjectTouch(kStickFinger, engine::TouchAction::Move,
                               Vector2(stickCentre.x + axis.x * reach, stickCentre.y + axis.y * reach));
}

void AutoPlayer::ReleaseStick() {
    if (!stickDown) return;
    engine::Input::InjectTouch(kStickFinger, engine::TouchAction::Up, stickCentre);
    stickDown = false;
}

bool AutoPlayer::Tap(engine::Button* button) {
    if (!button || tapUpDue || engine::Time::unscaledTime() < nextTapTime) return false;
    if (!button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return false;
    Vector2 at;
    if (!ScreenCentre(button->gameObject(), at)) return false;
    if (!Reachable(button->gameObject(), at)) {
        Fail("the button '" + button->gameObject()->GetName() + "' is on screen but another element covers it");
        return false;
    }
    engine::Input::InjectTouch(kTapFinger, engine::TouchAction::Down, at);
    tapAt = at;
    tapUpDue = true;
    nextTapTime = engine::Time::unscaledTime() + kTapEvery;
    return true;
}

// --- eyes ---------------------------------------------------------------------------------

engine::Transform* AutoPlayer::LeaderTransform() const {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    return player && player->activeInHierarchy() ? player->transform() : nullptr;
}

engine::GameObject* AutoPlayer::OpenWindow() const {
    UIManager* ui = UIManager::Instance();
    for (const char* id :
         {WindowID::OfflineView, WindowID::LevelCompleteView, WindowID::HQBarView, WindowID::HQArsenalView,
          WindowID::UpgradeView})
        if (ui->IsWindowOpened(id))
            if (engine::GameObject* go = ui->GetOpenedWindow(id); go && go->activeInHierarchy()) return go;
    return nullptr;
}

engine::Transform* AutoPlayer::AreaOf(int action) const {
    engine::Object::FindObjectsOfType(areasSeen);
    for (EnterEventArea* area : areasSeen)
        if (static_cast<int>(area->_OpenWindow) == action && area->gameObject()->activeInHierarchy())
            return area->transform();
    return nullptr;
}

engine::Transform* AutoPlayer::NearestLoot(const Vector3& from) const {
    engine::Transform* best = nullptr;
    float bestDistance = 1e9f;
    engine::Object::FindObjectsOfType(lootSeen);
    for (Collecting3DAnimation* piece : lootSeen) {
        // Loot lies still on the ground, shown; the bar's pile is a placed piece, fetched apart.
        if (piece->IsInstance || piece->IsFlying() || !piece->MeshShown()) continue;
        // Still in the air on its way down: not yet where it can be walked over.
        if (engine::BoxCollider* body = piece->BoxCollider(); !body || !body->enabled()) continue;
        const float d = (Flat(piece->transform()->position()) - Flat(from)).magnitude();
        if (d < bestDistance) bestDistance = d, best = piece->transform();
    }
    return best;
}

engine::Transform* AutoPlayer::BarPile() const {
    engine::Object::FindObjectsOfType(lootSeen);
    for (Collecting3DAnimation* piece : lootSeen)
        if (piece->IsInstance && piece->MeshShown() && !piece->IsFlying()) return piece->transform();
    return nullptr;
}

engine::Transform* AutoPlayer::BarPileSpot() const {
    engine::Object::FindObjectsOfType(lootSeen, true);
    for (Collecting3DAnimation* piece : lootSeen)
        if (piece->IsInstance) return piece->transform();
    return nullptr;
}

int AutoPlayer::CrewOnScreen() const {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    auto* crowd = player ? player->GetComponent<BoidManager>() : nullptr;
    if (!crowd) return 0;
    int n = 0;
    for (const auto& member : crowd->AllBoids())
        if (member && member->gameObject()->activeInHierarchy()) ++n;
    return n;
}

float AutoPlayer::CaseFill() const {
    auto* hud = engine::Object::FindObjectOfType<HomeView>();
    ProgressBar* bar = hud ? hud->_CashProgress.get() : nullptr;
    return bar ? bar->FillAmount() : 0;
}

bool AutoPlayer::ArrowOnPortal() const {
    engine::Transform* leader = LeaderTransform();
    auto* boss = leader ? leader->GetComponent<BossController>() : nullptr;
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    return boss && level && boss->ArrowTarget() && boss->ArrowTarget() == level->_TransPortal.get();
}

// --- the record ---------------------------------------------------------------------------

void AutoPlayer::StartLevel() {
    LevelRecord r;
    r.level = Data::DBCollection::CommonDataCollection::GameLv();
    r.coinsAtStart = r.coinsAtEnd = CoinsNow();
    records.push_back(r);
    records.back().reward =
        ToDouble(Data::AutoCSV::AutoCsvReaderManager::Instance().GetLevelConfig(r.level).coins_base);
    levelStart = engine::Time::time();
    levelOnScreen = r.level;
    lastSample = -1;
    lastIncomeAt = 0;
    lastCash = ToDouble(Data::Manager::PlayerDataManager::Instance().CashCaseAmount);
    rivalsMeasured = false;
    // The headquarters is where every street starts: what the last street's case holds is sold
    // and the coins are spent before setting off.
    errands = {Errand::Bar, Errand::Arsenal, Errand::Upgrades};
    if (lastCash > 0) errands.insert(errands.begin(), Errand::Sell);
    lastCoins = Data::DBCollection::CommonDataCollection::Coins().ToDecimal().ToString();
    Sample();
    std::cout << "level " << r.level << " starts: " << Progress::Read().Line() << std::endl;
}

void AutoPlayer::Sample() {
    if (records.empty()) return;
    LevelRecord& r = records.back();
    const float t = engine::Time::time() - levelStart;
    // Coins move in steps; every step between two frames is an earning or a spending.
    const double coins = CoinsNow();
    if (coins > r.coinsAtEnd) r.earned += coins - r.coinsAtEnd;
    if (coins < r.coinsAtEnd) r.spent += r.coinsAtEnd - coins, ++r.upgradesBought;
    r.coinsAtEnd = coins;
    r.members = MembersNow();
    r.membersMax = std::max(r.membersMax, r.members);
    const double cash = ToDouble(Data::Manager::PlayerDataManager::Instance().CashCaseAmount);
    if (cash > lastCash) r.loot += cash - lastCash;
    lastCash = cash;
    r.barIncome += ToDouble(Data::Manager::UpgradeDataManager::Instance().GetHQBarRevPerMin()) * (t - lastIncomeAt) / 60.0;
    lastIncomeAt = t;
    if (lastSample >= 0 && t - lastSample < kSampleEvery) return;
    lastSample = t;
    Runtime::Bot::Sample s;
    s.time = t;
    s.coins = coins;
    s.cash = cash;
    s.members = r.members;
    s.upgradeLevels = UpgradeLevelsNow();
    r.samples.push_back(s);
}

void AutoPlayer::EndLevel() {
    LevelRecord& r = records.back();
    lastSample = -1;
    Sample();
    r.seconds = engine::Time::time() - levelStart;
    r.cleared = true;
    r.nextWant = NextWant();
    char line[512];
    std::snprintf(
        line, sizeof line,
        "level %d cleared: %.1f s game time, coins %.0f (+%.0f earned, -%.0f spent), members %d, purchases %d", r.level,
        r.seconds, r.coinsAtEnd, r.earned, r.spent, r.members, r.upgradesBought);
    std::cout << line << std::endl;
    // The balancing figures of the level, on one line for scripts.
    std::snprintf(line, sizeof line,
                  "level %d figures: seconds=%.1f play=%.0f loot=%.0f reward=%.0f bar=%.0f members=%d "
                  "members_max=%d rivals=%d rivals_hp=%.0f rivals_attack=%.0f want=\"%s\" want_price=%.0f coins=%.0f",
                  r.level, r.seconds, r.PlayEarnings(), r.loot, r.reward, r.barIncome, r.members, r.membersMax,
                  r.rivals, r.rivalsHp, r.rivalsAttack, r.nextWant.name.c_str(), r.nextWant.price, r.coinsAtEnd);
    std::cout << line << std::endl;
}

// --- the mind -----------------------------------------------------------------------------

void AutoPlayer::WalkTo(const Vector3& target, float arriveWithin) {
    engine::Transform* leader = LeaderTransform();
    if (!leader) return;
    const Vector3 here = Flat(leader->position());
    const Vector3 to = Flat(target) - here;
    const float now = engine::Time::time();
    if (to.magnitude() <= arriveWithin) {
        ReleaseStick();
        lastProgressCheck = now;
        lastProgressPosition = here;
        return;
    }
    if (now < sidestepUntil) {
        Steer(sidestep);
        return;
    }
    // The way round the houses, walls and cars, as the street's map shows it; looked at again
    // every second or when the goal moves.
    if (now >= nextRoute || (Flat(target) - routeGoal).magnitude() > 0.05f) {
        const engine::nav::Path path = engine::nav::NavWorld::FindPath(leader->position(), target);
        route.clear();
        if (!path.error)
            for (size_t i = 1; i < path.waypoints.size(); ++i) route.push_back(Flat(path.waypoints[i]));
        routeGoal = Flat(target);
        nextRoute = now + 1.0f;
    }
    while (!route.empty() && (route.front() - here).magnitude() < 0.04f) route.erase(route.begin());
    // The last stretch goes straight at the goal, which may stand off the map's nodes.
    Vector3 aim = route.size() > 1 ? route.front() : Flat(target);
    // Walking into a wall or a house: step aside, then try again, as a person would.
    if (now - lastProgressCheck > kStuckAfter) {
        const bool stuck = stickDown && (here - lastProgressPosition).magnitude() < 0.02f;
        lastProgressCheck = now;
        lastProgressPosition = here;
        if (stuck) {
            const Vector3 side = Vector3::Cross(Vector3(0, 1, 0), to.normalized());
            // Towards the middle of the street, where the way is usually open.
            sidestep = (Vector3::Dot(side, Vector3(-here.x, 0, 0)) >= 0 ? side : side * -1.0f) - to.normalized() * 0.3f;
            sidestepUntil = now + 0.8f;
            Steer(sidestep);
            nextRoute = 0;
            return;
        }
    }
    Steer(aim - here);
}

void AutoPlayer::Shop(engine::GameObject* window) {
    ReleaseStick();
    // Buy what the screen shows as affordable (the orange rows), the most useful first.
    if (auto* bar = window->GetComponent<HQBarView>()) {
        std::vector<UpgradeItem*> rows = window->GetComponentsInChildren<UpgradeItem>();
        // Members first: the recruit row, then the bar's income.
        std::sort(rows.begin(), rows.end(), [](UpgradeItem* a, UpgradeItem* b) {
            return (ReadText(a->_Name.get()) == "Recruit Gangsters") >
                   (ReadText(b->_Name.get()) == "Recruit Gangsters");
        });
        for (UpgradeItem* row : rows) {
            if (row->BtnState() != 1) continue;
            // The bar's income is raised once a level; members as often as they are affordable.
            const bool recruit = ReadText(row->_Name.get()) == "Recruit Gangsters";
            if (!recruit && barRaisedInLevel == static_cast<int>(records.size())) continue;
            if (Tap(row->Button()) && !recruit) barRaisedInLevel = static_cast<int>(records.size());
            return;
        }
        if (Tap(bar->_BtnClose.get())) {
            if (errands.front() == Errand::Regroup)
                barVisitedSincePile = true;
            else
                errands.erase(errands.begin());
        }
        return;
    }
    if (auto* shop = window->GetComponent<UpgradeView>()) {
        // The wanted upgrade as long as it is affordable; the wish is looked at again after each.
        const Want want = NextWant();
        if (want.upgradeId != 0)
            for (UpgradeItem* row : window->GetComponentsInChildren<UpgradeItem>()) {
                if (ReadText(row->_Name.get()).find(want.name) == std::string::npos || row->BtnState() != 1) continue;
                if (Tap(row->Button())) Bought(want);
                return;
            }
        if (Tap(shop->_BtnClose.get())) errands.erase(errands.begin());
        return;
    }
    if (auto* arsenal = window->GetComponent<HQArsenalView>()) {
        // The wanted weapon pack as long as it is affordable, then everything to the gang.
        if (!arsenalBought) {
            const Want want = WeaponWant();
            const auto keys = Data::AutoCSV::AutoCsvReaderManager::Instance().ArmsCSVAutoModelDic().Keys();
            std::vector<HQArmItem*> rows = window->GetComponentsInChildren<HQArmItem>();
            for (size_t i = 0; want.weaponId != 0 && i < rows.size() && i < keys.size(); ++i)
                if (keys[i] == want.weaponId && rows[i]->BtnState() == 1) {
                    if (Tap(rows[i]->Button())) Bought(want);
                    return;
                }
            arsenalBought = true;
        }
        if (!arsenalSwapped) {
            if (Tap(arsenal->_BtnSwap.get())) arsenalSwapped = true;
            return;
        }
        if (Tap(arsenal->_BtnClose.get())) errands.erase(errands.begin());
    }
}

Want AutoPlayer::NextWant() const {
    using Data::Manager::UpgradeDataManager;
    auto& upgrades = UpgradeDataManager::Instance();
    auto& tables = Data::AutoCSV::AutoCsvReaderManager::Instance();
    auto upgrade = [&](int32_t id) {
        Want w;
        w.upgradeId = id;
        if (const auto* row = tables.GeneralUpgradeCSVAutoModelDic().Find(id)) w.name = row->name;
        w.price = ToDouble(upgrades.GetItemCost(id, upgrades.GetUpgradeData(id).Level));
        return w;
    };
    const int members = MembersNow();
    const int capacity = static_cast<int>(std::floor(upgrades.GetItemBonusValue(
        UpgradeDataManager::MEMBER_CAPACITY_ID, upgrades.GetUpgradeData(UpgradeDataManager::MEMBER_CAPACITY_ID).Level)));
    // Room for a bigger crowd, harder hitters, tougher members: the cheapest first, so that
    // they rise together; Crew Size wins a tie while the crowd is full.
    std::vector<Want> options = {upgrade(UpgradeDataManager::MEMBER_CAPACITY_ID),
                                 upgrade(UpgradeDataManager::GANGSTER_ATK_ID),
                                 upgrade(UpgradeDataManager::GANGSTER_HP_ID)};
    if (members < capacity) std::rotate(options.begin(), options.begin() + 1, options.end());
    // A bigger case once the loot of a street no longer fits.
    if (caseRanFull) options.push_back(upgrade(UpgradeDataManager::BAG_CAPACITY_ID));
    return *std::min_element(options.begin(), options.end(),
                             [](const Want& a, const Want& b) { return a.price < b.price; });
}

Want AutoPlayer::WeaponWant() const {
    auto& tables = Data::AutoCSV::AutoCsvReaderManager::Instance();
    // Weapons while members go without: the pack with the most attack for its price.
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    int weapons = 0;
    const Data::AutoCSV::ArmsCSVAutoModel* best = nullptr;
    for (const auto& [id, row] : tables.ArmsCSVAutoModelDic()) {
        weapons += arms.GetArmsData(id).Count + arms.GetHomieArmsData(id).Count;
        const double value = row.attack / std::max(1e-9, ToDouble(row.unit_cost));
        if (!best || value >= best->attack / std::max(1e-9, ToDouble(best->unit_cost))) best = &row;
    }
    if (best && weapons < MembersNow()) {
        Want w;
        w.name = best->name;
        w.weaponId = best->id;
        w.price = ToDouble(best->unit_cost) * best->unit_min;
        // Bought with what is left over: never at the cost of the upgrade saved for.
        if (CoinsNow() - w.price >= NextWant().price) return w;
    }
    return {};
}

void AutoPlayer::Bought(const Want& want) {
    using Data::Manager::UpgradeDataManager;
    if (want.upgradeId == UpgradeDataManager::BAG_CAPACITY_ID) caseRanFull = false;
    // Room for more members: back to the bar to recruit them.
    if (want.upgradeId == UpgradeDataManager::MEMBER_CAPACITY_ID &&
        std::find(errands.begin(), errands.end(), Errand::Bar) == errands.end())
        errands.push_back(Errand::Bar);
}

bool AutoPlayer::Worthwhile(Errand e) const {
    using Data::Manager::UpgradeDataManager;
    auto& upgrades = UpgradeDataManager::Instance();
    const double coins = CoinsNow();
    switch (e) {
        case Errand::Bar: {
            const auto [members, memberPrice] = upgrades.GetHQMemberInfo();
            const int capacity = static_cast<int>(std::floor(upgrades.GetItemBonusValue(
                UpgradeDataManager::MEMBER_CAPACITY_ID,
                upgrades.GetUpgradeData(UpgradeDataManager::MEMBER_CAPACITY_ID).Level)));
            if (members < capacity && ToDouble(memberPrice) <= coins) return true;
            return barRaisedInLevel != static_cast<int>(records.size()) &&
                   ToDouble(std::get<2>(upgrades.GetHQBarInfo())) <= coins;
        }
        case Errand::Arsenal: {
            if (WeaponWant().weaponId != 0) return true;
            // Weapons in stock while members go without: handed out.
            auto& arms = Data::Manager::ArmsDataManager::Instance();
            int stock = 0, carried = 0;
            for (const auto& [id, row] : Data::AutoCSV::AutoCsvReaderManager::Instance().ArmsCSVAutoModelDic())
                stock += arms.GetArmsData(id).Count, carried += arms.GetHomieArmsData(id).Count;
            return stock > 0 && carried < MembersNow();
        }
        case Errand::Upgrades: {
            const Want want = NextWant();
            return want.upgradeId != 0 && want.price <= coins;
        }
        default:
            return true;
    }
}

void AutoPlayer::MeasureRivals() {
    rivalsMeasured = true;
    if (records.empty()) return;
    LevelRecord& r = records.back();
    const float growth = Data::Manager::RivalGrowth::Factor();
    auto& characters = Data::AutoCSV::AutoCsvReaderManager::Instance().CharactersCSVAutoModelDic();
    for (EnemyController* enemy : engine::Object::FindObjectsOfType<EnemyController>()) {
        if (!enemy->gameObject()->activeInHierarchy()) continue;
        ++r.rivals;
        r.rivalsHp += enemy->Hp();
        if (const auto* row = characters.Find(enemy->EnemyID())) r.rivalsAttack += static_cast<float>(row->attack) * growth;
    }
}

void AutoPlayer::Think() {
    // The second half of last frame's tap.
    if (tapUpDue) {
        engine::Input::InjectTouch(kTapFinger, engine::TouchAction::Up, tapAt);
        tapUpDue = false;
    }
    if (finished) return;
    UIManager* ui = UIManager::Instance();
    engine::Transform* leader = LeaderTransform();
    auto* hud = engine::Object::FindObjectOfType<HomeView>();
    // Waiting for the loading screen to go and the street to appear.
    if (!leader || !hud || ui->IsWindowOpened(WindowID::LoadingView)) return;
    if (!playing) {
        playing = true;
        // What this run starts from: after a crash, exactly what was saved before it.
        std::cout << "autoplay: resuming from " << Progress::Read().Line() << std::endl;
        if (Data::DBCollection::CommonDataCollection::GameLv() > levelsWanted) {
            finished = true;
            return;
        }
        StartLevel();
    }
    Sample();
    const float now = engine::Time::time();
    if (!rivalsMeasured && now - levelStart > 0.5f) MeasureRivals();
    if (now - levelStart > kLevelTimeLimit) {
        Fail("level " + std::to_string(levelOnScreen) + " takes more than " +
             std::to_string(static_cast<int>(kLevelTimeLimit)) + " s of game time");
        return;
    }

    // A window in front of the street: read it, tap what it offers.
    if (engine::GameObject* window = OpenWindow()) {
        if (windowSeen < 0) windowSeen = now;
        if (now - windowSeen < kWindowSettle) {
            ReleaseStick();
            return;
        }
        // Earnings while away: collected, as a person would; the window then closes by itself.
        if (auto* away = window->GetComponent<OfflineView>()) {
            ReleaseStick();
            if (!away->IsCollected()) Tap(away->_BtnCollect.get());
            return;
        }
        if (auto* complete = window->GetComponent<LevelCompleteView>()) {
            ReleaseStick();
            if (!claimTapped && Tap(complete->_BtnClaim.get())) claimTapped = true;
            return;
        }
        const Errand shown = window->GetComponent<HQBarView>()       ? Errand::Bar
                             : window->GetComponent<HQArsenalView>() ? Errand::Arsenal
                                                                     : Errand::Upgrades;
        if (!errands.empty() &&
            (errands.front() == shown || (errands.front() == Errand::Regroup && shown == Errand::Bar))) {
            Shop(window);
            return;
        }
        // A shop entered on the way elsewhere: closed, and the walk goes on.
        ReleaseStick();
        engine::Button* close = shown == Errand::Bar       ? window->GetComponent<HQBarView>()->_BtnClose.get()
                                : shown == Errand::Arsenal ? window->GetComponent<HQArsenalView>()->_BtnClose.get()
                                                           : window->GetComponent<UpgradeView>()->_BtnClose.get();
        Tap(close);
        return;
    } else {
        windowSeen = -1;
        arsenalBought = arsenalSwapped = false;
        boughtThisVisit.clear();
    }
    // The claim moved the game on to the next level.
    if (claimTapped && !ui->IsWindowOpened(WindowID::LevelCompleteView)) {
        claimTapped = false;
        EndLevel();
        errands.clear();
        if (Data::DBCollection::CommonDataCollection::GameLv() > levelsWanted) {
            finished = true;
            ReleaseStick();
            return;
        }
        StartLevel();
    }
    if (claimTapped) return;

    const Vector3 here = leader->position();
    const float fill = CaseFill();
    const bool clear = ArrowOnPortal();
    if (trace && now - lastTrace >= 2.0f) {
        lastTrace = now;
        auto* boss = leader->GetComponent<BossController>();
        engine::Transform* target = boss ? boss->ArrowTarget() : nullptr;
        std::fprintf(
            stderr,
            "bot t=%.1f at (%.2f, %.2f) fill %.2f clear %d errands %zu (%d) crew %d arrow %s (%.2f, %.2f) stick %d goal (%.2f, %.2f)\n",
            now - levelStart, here.x, here.z, fill, clear ? 1 : 0, errands.size(),
            errands.empty() ? 0 : static_cast<int>(errands.front()), CrewOnScreen(),
            target ? target->gameObject()->GetName().c_str() : "-", target ? target->position().x : 0.f,
            target ? target->position().z : 0.f, stickDown ? 1 : 0, routeGoal.x, routeGoal.z);
    }
    if (now < sidestepUntil) {
        Steer(sidestep);
        return;
    }

    // Loot lying about comes first while there is room in the case.
    engine::Transform* loot = fill < 0.999f ? NearestLoot(here) : nullptr;
    if (loot && (errands.empty() || errands.front() == Errand::Sell)) {
        WalkTo(loot->position(), 0.01f);
        return;
    }
    // Taking the case home: the sale runs on entering the sale area; the case empties. Once the
    // street is clear the case goes through the portal instead and is sold at the next street's
    // headquarters, where the way starts anyway.
    if (fill >= kSellAtFill) caseRanFull = true;
    if (errands.empty() && !clear && fill >= kSellAtFill)
        errands = {Errand::Sell, Errand::Bar, Errand::Arsenal, Errand::Upgrades};
    // A crew too small to fight goes home to recruit, paid by the case and the bar's income.
    if (CrewOnScreen() < kSmallestCrew && (errands.empty() || errands.front() != Errand::Regroup)) {
        errands.clear();
        if (fill > 0.001f) errands.push_back(Errand::Sell);
        errands.push_back(Errand::Regroup);
        barVisitedSincePile = false;
    }
    if (!errands.empty() && errands.front() == Errand::Regroup) {
        if (CrewOnScreen() >= kSmallestCrew) {
            errands = {Errand::Arsenal, Errand::Upgrades};
            return;
        }
        if (engine::Transform* pile = BarPile()) {
            barVisitedSincePile = false;
            WalkTo(pile->position(), 0.02f);
            return;
        }
        if (barVisitedSincePile) {
            // Nothing to pay with yet: wait by the bar for its next pile of income.
            if (engine::Transform* spot = BarPileSpot())
                WalkTo(spot->position(), 0.06f);
            else
                ReleaseStick();
            return;
        }
    }
    // A shop with nothing to buy is not worth the walk.
    while (!errands.empty() && !Worthwhile(errands.front())) errands.erase(errands.begin());
    if (!errands.empty()) {
        const Errand e = errands.front();
        const int action = e == Errand::Sell                          ? static_cast<int>(HomeUIWindow::SALE)
                           : e == Errand::Bar || e == Errand::Regroup ? static_cast<int>(HomeUIWindow::HIRE)
                           : e == Errand::Arsenal                     ? static_cast<int>(HomeUIWindow::WEAPON)
                                                                      : static_cast<int>(HomeUIWindow::PROPERTY);
        engine::Transform* area = AreaOf(action);
        if (!area) {
            errands.erase(errands.begin());
            return;
        }
        if (e != Errand::Sell)
            if (engine::Transform* pile = BarPile(); pile && e == Errand::Bar) {
                WalkTo(pile->position(), 0.02f);
                return;
            }
        const bool inside = (Flat(area->position()) - Flat(here)).magnitude() < 0.05f;
        if (!inside) {
            arrivedAt = -1;
            WalkTo(area->position(), 0.03f);
            return;
        }
        ReleaseStick();
        if (arrivedAt < 0) arrivedAt = now, saleStartFill = fill;
        if (e == Errand::Sell && fill <= 0.001f && now - arrivedAt > 1.0f) {
            errands.erase(errands.begin());
            arrivedAt = -1;
            return;
        }
        // Nothing happened on the way in (cash still in the air at a sale, or he never left the
        // area since the last visit): step out towards the street and come back.
        const bool stalled = e == Errand::Sell ? fill >= saleStartFill - 0.001f : true;
        if (now - arrivedAt > 3.0f && stalled) {
            sidestep = Flat(Vector3(0, 0, 0.6f) - here);
            sidestepUntil = now + 0.6f;
            Steer(sidestep);
            arrivedAt = -1;
        }
        // A shop's window opens on its own; the visit ends by its close button.
        return;
    }

    // Then wherever the arrow points.
    auto* boss = leader->GetComponent<BossController>();
    engine::Transform* target = boss ? boss->ArrowTarget() : nullptr;
    if (!target) {
        ReleaseStick();
        return;
    }
    if (clear) {
        // Walk into the portal; standing in it with no window means the way in must be taken again.
        if ((Flat(target->position()) - Flat(here)).magnitude() < 0.03f) {
            if (arrivedAt < 0) arrivedAt = now;
            if (now - arrivedAt > 2.0f) {
                sidestep = Vector3(0, 0, -1);
                sidestepUntil = now + 0.6f;
                Steer(sidestep);
                arrivedAt = -1;
            } else {
                ReleaseStick();
            }
            return;
        }
        WalkTo(target->position(), 0.02f);
        return;
    }
    WalkTo(target->position(), kFightDistance);
}

}  // namespace Runtime::Bot
