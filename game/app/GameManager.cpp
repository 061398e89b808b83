/*
 * Brings the running game up in two steps, then keeps two things going: the bar's income and the
 * offline stamp. Awake makes the device settings and readies the cipher; Start opens the loading
 * window, applies the saved sound switches and hooks the timer. From then on each timer tick goes
 * to the current level's bar, while Update, pause and quit all lead to StampOfflineTime. Start,
 * Update and StampOfflineTime share lastStamp, which holds the time of the latest stamp.
 */
#include "game/app/GameManager.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Crypto.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/core/Timer.h"
#include "game/economy/ExtraMoneyPopper.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/platform/AdsSdk.h"
#include "game/platform/AnalyticsSdk.h"
#include "game/platform/IphoneXScreenUtils.h"
#include "game/platform/TimeUtils.h"
#include "game/screens/OfflineEarnings.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::GameManager)

namespace Runtime {

void GameManager::Awake() {
    // The root object is marked, not just this one, so the whole hierarchy around the manager
    // outlives a scene load.
    engine::DontDestroyOnLoad(transform()->root()->gameObject());
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    Modules::Utilities::IphoneXScreenUtils::InstallSafeArea();
    engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    // The saves' cipher is ready before the first save needs it.
    engine::crypto::Prepare();
}

void GameManager::Start() {
    UIManager::Instance()->OpenWindow(WindowID::LoadingView, UILayer::UI_TOP);
    InitSdks();
    SoundManager* sound = SoundManager::Instance();
    // The saved switches are set before PlayMusic, so the sound manager already knows them when
    // the track is requested.
    sound->SetMusicOn(Data::DBCollection::CommonDataCollection::MusicOn());
    sound->SetSoundOn(Data::DBCollection::CommonDataCollection::SoundOn());
    sound->PlayMusic(Musics::BGM_GAME);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    engine::Tweens::SetTweensCapacity(TWEEN_CAPACITY, SEQUENCE_CAPACITY);
    if (Timer* timer = _Timer.get()) {
        // The callback tests this reference on every tick, so a tick without a live manager does
        // nothing.
        engine::Ref<GameManager> self = this;
        timer->SwitchOn(
            [self](Timer* t) {
                if (self) self->OnTimerUpdate(t);
            },
            nullptr);
    } else {
        engine::Log::Error("GameManager on \"" + gameObject()->GetName() + "\" has no _Timer; the bar earns nothing");
    }
    // Before anything can stamp the time anew.
    OfflineEarnings::CheckOnStart();
    // Counting starts from now; left at 0, the difference in Update would be huge and force a
    // stamp at once.
    lastStamp = Modules::Utilities::TimeUtils::GetCurrentUTCSeconds();
}

void GameManager::InitSdks() {
    using Modules::Utilities::AdsSdk;
    AdsSdk& ads = AdsSdk::Instance();
    // ActivateApp needs an initialised SDK: it runs directly if that is done, otherwise from
    // Init's callback.
    if (ads.IsInitialized())
        ads.ActivateApp();
    else
        ads.Init([] { AdsSdk::Instance().ActivateApp(); });
    Modules::Utilities::AnalyticsSdk::Instance().Initialize();
}

void GameManager::OnTimerUpdate(Timer* timer) {
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    // With no current level the tick is dropped, and its time is not carried over to a later one.
    if (level == nullptr || timer == nullptr) return;
    if (ExtraMoneyPopper* bar = level->HomeEMP()) bar->UpdateBarRev(timer->DeltaTime());
}

void GameManager::StampOfflineTime() {
    // The bar's accrual rides on the stamp's save.
    if (LevelController* level = SceneObjectManager::Instance()->CurLevel())
        if (ExtraMoneyPopper* bar = level->HomeEMP()) bar->SaveAccrual();
    OfflineEarnings::Stamp();
    // Every stamp restarts Update's interval, including one made by a pause.
    lastStamp = Modules::Utilities::TimeUtils::GetCurrentUTCSeconds();
}

void GameManager::Update() {
    // The stamp follows the running game, so a kill loses at most these seconds of time away.
    const int64_t now = Modules::Utilities::TimeUtils::GetCurrentUTCSeconds();
    // The second test covers a clock set back: with lastStamp 1000 and now 400 the difference is
    // -600, which would hold off stamping until the clock caught up. Stamping at once sets
    // lastStamp to 400.
    if (now - lastStamp >= OfflineEarnings::STAMP_SECONDS || now < lastStamp) StampOfflineTime();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) StampOfflineTime();
}

void GameManager::OnApplicationQuit() { StampOfflineTime(); }

}  // namespace Runtime
