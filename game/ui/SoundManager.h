#pragma once
// The game's background music and short sound effects. Clips are addressed by small indices
// (Musics, Effects) filled from two clip lists set in content. Music plays on one source; an
// effect plays on the main effect source or, while that one is busy, on the first idle
// auxiliary source, so effects overlap; with every source busy a new effect is dropped.
// A clip plays on at most `_MaxVoicesPerClip` sources at once, so a crowd of hits neither
// takes every source nor adds up past full scale. The player's two switches silence the music
// and the effects; both on (the default) leaves every call as described above.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/core/MonoSingleton.h"

namespace Runtime {

enum class Musics { BGM_GAME = 0 };

// The first four are the fight and level-complete sounds; the others give every other action
// and event of play its own sound.
enum class Effects {
    HIT = 0,
    LEVEL_COMPLETE = 1,
    CLAIM = 2,
    GUN_SHOT = 3,
    PICK_UP = 4,      // a cash piece reaches the case
    CASE_FULL = 5,    // "FULL!"
    SELL = 6,         // the case is sold at the sale building
    COIN = 7,         // a coin lands in the total
    BUY = 8,          // weapons bought
    RECRUIT = 9,      // a member joins
    UPGRADE = 10,     // an upgrade or a bar level bought
    ARM = 11,         // weapons handed to the crew
    ENEMY_DOWN = 12,  // a rival falls
    MEMBER_DOWN = 13, // a member falls
    TAP = 14,         // a button press
    DENIED = 15,      // a press that cannot be done
    PORTAL = 16,      // the boss steps into the open exit
};

class SoundManager : public Modules::Patterns::MonoSingleton<SoundManager> {
public:
    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    engine::Ref<engine::AudioSource> musicPlayer;
    engine::Ref<engine::AudioSource> mainEffectPlayer;
    std::vector<engine::Ref<engine::AudioSource>> auxEffectPlayers;
    // List position = Musics / Effects value.
    std::vector<ClipPtr> musicClipList;
    std::vector<ClipPtr> effectClipList;
    std::map<int, ClipPtr> dictMusicClip;
    std::map<int, ClipPtr> dictEffectClip;
    // Despite the names these are the volumes given to the sources.
    float musicPitch = 1;
    float effectPitch = 1;
    // Sources one clip may hold at once; 0 or less: no limit.
    int _MaxVoicesPerClip = 3;
    // The player's switches (the saved MusicOn and SoundOn, applied at start and by the settings
    // window).
    bool musicOn = true;
    bool soundOn = true;

    template <class V>
    void Reflect(V& v) {
        v("musicPlayer", musicPlayer);
        v("mainEffectPlayer", mainEffectPlayer);
        v("auxEffectPlayers", auxEffectPlayers);
        v("musicClipList", musicClipList);
        v("effectClipList", effectClipList);
        v("_MaxVoicesPerClip", _MaxVoicesPerClip);
    }

    void Awake() override;

    // Fills both maps from the lists.
    void AutoInit();
    // Adds a clip under an index not yet used; false when it is taken.
    bool AddMusic(int index, ClipPtr clip);
    bool AddEffect(int index, ClipPtr clip);

    void PlayEffect(Effects effect) { PlayEffect(static_cast<int>(effect), false); }
    void PlayEffect(Effects effect, bool isLoop) { PlayEffect(static_cast<int>(effect), isLoop); }
    void PlayEffect(int index, bool isLoop);
    // Restarts the music when it already plays.
    void PlayMusic(Musics music) { PlayMusic(static_cast<int>(music)); }
    void PlayMusic(int index);
    // Whether that clip is the one the music source holds, playing or not.
    bool IsMusicPlaying(Musics music) const { return IsMusicPlaying(static_cast<int>(music)); }
    bool IsMusicPlaying(int index) const;
    void StopEffect();
    void StopEffect(Effects effect) { StopEffect(static_cast<int>(effect)); }
    void StopEffect(int index);
    void StopMusic();
    void SetMusicPitch(float volume);
    void SetEffectPicth(float volume);
    float GetMusicPitch() const { return musicPitch; }
    float GetEffectPitch() const { return effectPitch; }

    // Off stops the music and keeps its clip; on plays the held clip again. While off,
    // PlayMusic only hands the clip to the source.
    void SetMusicOn(bool on);
    // Off stops every effect; while off, PlayEffect plays nothing.
    void SetSoundOn(bool on);
    bool IsMusicOn() const { return musicOn; }
    bool IsSoundOn() const { return soundOn; }
    // How often an effect has started on a source this run.
    int PlayedCount(Effects effect) const {
        auto it = playedCount.find(static_cast<int>(effect));
        return it == playedCount.end() ? 0 : it->second;
    }

private:
    static void Start(engine::AudioSource* source, const ClipPtr& clip, float volume, bool loop);
    int VoicesOf(const ClipPtr& clip) const;
    std::map<int, int> playedCount;
};

}  // namespace Runtime
