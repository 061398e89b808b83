/*
 * Plays music on one source and effects on a main source plus auxiliary ones. Awake turns the clip
 * lists into index maps, and every play call looks its clip up there, ignoring an unknown index.
 * An effect must pass the sound switch, the lookup and the voice limit before an idle source is
 * sought. The switches and volumes are kept as fields as well as applied to the sources, so later
 * plays follow them too.
 */
#include "game/ui/SoundManager.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::SoundManager)

namespace Runtime {

void SoundManager::Awake() { AutoInit(); }

void SoundManager::AutoInit() {
    // An empty slot is skipped but still uses up its index: {a, null, b} fills 0 and 2. An index
    // that is already taken keeps its clip, so running this again replaces nothing.
    for (size_t i = 0; i < musicClipList.size(); ++i)
        if (musicClipList[i]) dictMusicClip.emplace(static_cast<int>(i), musicClipList[i]);
    for (size_t i = 0; i < effectClipList.size(); ++i)
        if (effectClipList[i]) dictEffectClip.emplace(static_cast<int>(i), effectClipList[i]);
}

bool SoundManager::AddMusic(int index, ClipPtr clip) {
    // A null clip is refused as well, which keeps null out of the map.
    return clip && dictMusicClip.emplace(index, std::move(clip)).second;
}

bool SoundManager::AddEffect(int index, ClipPtr clip) {
    return clip && dictEffectClip.emplace(index, std::move(clip)).second;
}

// The source must not be null; callers test it first.
void SoundManager::Start(engine::AudioSource* source, const ClipPtr& clip, float volume, bool loop) {
    source->SetVolume(volume);
    source->SetClip(clip);
    source->SetLoop(loop);
    source->Play();
}

// Clips are compared by pointer, and a source that has finished no longer counts even though it
// still holds the clip.
int SoundManager::VoicesOf(const ClipPtr& clip) const {
    int n = 0;
    if (engine::AudioSource* main = mainEffectPlayer.get(); main && main->isPlaying() && main->clip() == clip) ++n;
    for (const auto& aux : auxEffectPlayers)
        if (engine::AudioSource* source = aux.get(); source && source->isPlaying() && source->clip() == clip) ++n;
    return n;
}

void SoundManager::PlayEffect(int index, bool isLoop) {
    if (!soundOn) return;
    auto it = dictEffectClip.find(index);
    if (it == dictEffectClip.end()) return;
    // With a limit of 3, a fourth request while three sources play the clip is dropped, even if
    // other sources are idle.
    if (_MaxVoicesPerClip > 0 && VoicesOf(it->second) >= _MaxVoicesPerClip) return;
    // A main source that is missing or busy passes the effect on to the auxiliary ones.
    if (engine::AudioSource* main = mainEffectPlayer.get(); main && !main->isPlaying()) {
        Start(main, it->second, effectPitch, isLoop);
        ++playedCount[index];
        return;
    }
    // If no source is idle the loop simply ends, and the effect is neither played nor counted.
    for (auto& aux : auxEffectPlayers)
        if (engine::AudioSource* source = aux.get(); source && !source->isPlaying()) {
            Start(source, it->second, effectPitch, isLoop);
            ++playedCount[index];
            return;
        }
}

void SoundManager::PlayMusic(int index) {
    auto it = dictMusicClip.find(index);
    engine::AudioSource* source = musicPlayer.get();
    if (it == dictMusicClip.end() || source == nullptr) return;
    source->SetVolume(musicPitch);
    // The clip is set even with music off, so that SetMusicOn(true) has something to start.
    source->SetClip(it->second);
    if (musicOn)
        source->Play();
    else
        source->Stop();
}

bool SoundManager::IsMusicPlaying(int index) const {
    auto it = dictMusicClip.find(index);
    engine::AudioSource* source = musicPlayer.get();
    // Only the held clip is compared, so this stays true after StopMusic.
    return it != dictMusicClip.end() && source && source->clip() == it->second;
}

void SoundManager::StopEffect() {
    if (engine::AudioSource* main = mainEffectPlayer.get()) main->Stop();
    for (auto& aux : auxEffectPlayers)
        if (engine::AudioSource* source = aux.get()) source->Stop();
}

void SoundManager::StopEffect(int index) {
    auto it = dictEffectClip.find(index);
    if (it == dictEffectClip.end()) return;
    if (engine::AudioSource* main = mainEffectPlayer.get(); main && main->isPlaying() && main->clip() == it->second)
        main->Stop();
    for (auto& aux : auxEffectPlayers)
        if (engine::AudioSource* source = aux.get(); source && source->clip() == it->second) source->Stop();
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* source = musicPlayer.get()) source->Stop();
}

void SoundManager::SetMusicOn(bool on) {
    musicOn = on;
    engine::AudioSource* source = musicPlayer.get();
    if (source == nullptr) return;
    // Switching on when music already plays leaves it running rather than restarting it; with no
    // clip held nothing starts.
    if (!on)
        source->Stop();
    else if (source->clip() && !source->isPlaying())
        source->Play();
}

void SoundManager::SetSoundOn(bool on) {
    soundOn = on;
    // Stopped effects, looping ones included, do not resume when sound is switched on again.
    if (!on) StopEffect();
}

void SoundManager::SetMusicPitch(float volume) {
    musicPitch = volume;
    // Music already playing changes at once; without a source the stored value waits for
    // PlayMusic.
    if (engine::AudioSource* source = musicPlayer.get()) source->SetVolume(volume);
}

void SoundManager::SetEffectPicth(float volume) {
    // Start receives this value for each new effect, while the calls below adjust the sources
    // already in use.
    effectPitch = volume;
    if (engine::AudioSource* main = mainEffectPlayer.get()) main->SetVolume(volume);
    for (auto& aux : auxEffectPlayers)
        if (engine::AudioSource* source = aux.get()) source->SetVolume(volume);
}

}  // namespace Runtime
