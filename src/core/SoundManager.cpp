/*
 * Plays effects as one-shots on one audio source and a single looping track on another. Clips
 * arrive through the asset loader some time after the request, so an effect is checked again once
 * its clip is there, and a music load is tied to a lifetime that the next change of track renews.
 * Both sources are made in OnCreated, which has to run before anything is played or stopped.
 */
#include "core/SoundManager.h"

#include "core/Game.h"
#include "core/assets/AssetsManager.h"
#include "engine/async/Schedule.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Strings.h"
#include "foundation/Collections.h"
#include "player/UserData.h"
#include "player/UserSettings.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

const RegisterComponents<SoundManager> registered;

constexpr const char* DEFAULT_MUSIC = "bm_gameplay_music";
constexpr float MIN_DELAY_BETWEEN_SAME_SOUNDS = 0.1f;

/// The repeats of an effect overlap by this many seconds.
constexpr float LOOP_SOUND_LENGTH_OFFSET = 0.1f;

/// A clip that cannot be had is a warning, and silence.
void WithClip(Owner owner, const std::string& key, std::function<void(const Asset<AudioClip>&)> play)
{
    // The loader remembers a miss as well, so a missing clip is not read again on each request but
    // warns each time. The owner decides how long the callback stays wanted.
    AssetsManager::Loader().LoadAndCache<AudioClip>(key).Then(
        std::move(owner), [key, play = std::move(play)](const Asset<AudioClip>& clip) {
            if (clip)
                play(clip);
            else
                Log::Warning("Can't load " + key + "\nCheck: 1) File exist? 2) Addressable selected?");
        });
}

bool HasPlayerSettings()
{
    // The settings belong to the user's parts, so they must not be asked for before those exist.
    // Until then both switches count as off.
    return Game::HasUser() && Game::User().HasParts();
}

}

void SoundManager::OnCreated()
{
    musicSource = GetObject().Add<AudioSource>();
    soundSource = GetObject().Add<AudioSource>();
}

bool SoundManager::IsSoundOff()
{
    return !HasPlayerSettings() || !Game::User().Settings().IsSound();
}

bool SoundManager::IsMusicOff()
{
    return !HasPlayerSettings() || !Game::User().Settings().IsMusic();
}

bool SoundManager::CanStart(const std::string& soundClass) const
{
    return !IsSoundOff() && !soundClass.empty() && Utils::GetValue(endTimes, soundClass) <= Time::Now();
}

void SoundManager::PlaySound(const std::string& soundClass, int repeats, float volumeScale)
{
    if (repeats <= 0 || !CanStart(soundClass))
        return;
    WithClip(this, "sound/sfx/" + soundClass, [=, this](const Asset<AudioClip>& clip) {
        // The load may have taken frames.
        if (CanStart(soundClass))
            PlaySoundClip(soundClass, clip, repeats, volumeScale);
    });
}

void SoundManager::PlaySoundClip(const std::string& soundClass, const Asset<AudioClip>& clip, int repeats,
                                 float volumeScale)
{
    // A clip of 1.5 s played three times has a spacing of 1.4 s and starts at 0, 1.4 and 2.8 s.
    // Its end time is then 2.9 s from now, a tenth of a second after the last start and not after
    // the last sound. For clips shorter than the overlap the spacing is held at zero.
    const float spacing = std::max(clip->Length() - LOOP_SOUND_LENGTH_OFFSET, 0.0f);
    endTimes[soundClass] = Time::Now() + MIN_DELAY_BETWEEN_SAME_SOUNDS + spacing * static_cast<float>(repeats - 1);

    // The switch is asked at every repeat, so turning the sound off silences the rest of a series.
    // Repeats do not go through CanStart, which would refuse them until the end time has passed.
    const auto play = [=, this] {
        if (!IsSoundOff())
            soundSource->PlayOneShot(clip, volumeScale);
    };
    play();
    for (int i = 1; i < repeats; ++i)
        Schedule::After(this, spacing * static_cast<float>(i), play);
}

void SoundManager::PlayMusic(std::string musicClass)
{
    Log::Debug(fmt::format("Play music. Enabled = {}", Strings::FlagText(!IsMusicOff())));
    // The default is filled in before the comparison, so a call without a class leaves the default
    // music running if it already plays.
    if (musicClass.empty())
        musicClass = DEFAULT_MUSIC;
    if (IsMusicOff() || musicClass == currentMusicClass)
        return;

    // Noted before the clip is there, so a second request for the same music during the load does
    // not start it over.
    currentMusicClass = musicClass;
    const std::string key = "sound/" + musicClass;
    Log::Debug("Play music " + key);
    // Drops the callback of a load still under way; otherwise a slow clip could arrive late and
    // replace the music chosen after it.
    musicChange.RenewLifetime();
    musicSource->Stop();
    WithClip(musicChange, key, [this](const Asset<AudioClip>& clip) { musicSource->PlayLoop(clip); });
}

void SoundManager::StopMusic()
{
    Log::Debug("StopMusic " + Name());
    musicChange.RenewLifetime();
    musicSource->Stop();
    // Without this, PlayMusic would take the stopped music for one that still plays and refuse to
    // start it.
    currentMusicClass.clear();
}

void SoundManager::ChangeMusic(bool on)
{
    // Turning the music on asks for the default track, so another track that is playing gives way
    // to it.
    on ? PlayMusic() : StopMusic();
}

void SoundManager::ChangeSound(bool on)
{
    // Turning the sound on starts nothing by itself; it only lets later effects through.
    if (!on)
        soundSource->Stop();
}

void SoundManager::OnActivate()
{
    ChangeMusic(!IsMusicOff());
    ChangeSound(!IsSoundOff());
}

}
