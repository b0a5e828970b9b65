#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Promise.h"
#include "engine/scene/Component.h"

#include <map>
#include <string>

namespace tillwave
{

class AudioClip;
class AudioSource;

/// Plays the music and the effects under the player's two switches. Without a player everything is silent.
class SoundManager final : public Component
{
public:
    void PlayPurchase() { PlaySound("mc_purchase"); }
    void PlayBasicButtonClick() { PlaySound("bm_tap0"); }
    void OnUnitUpgrade() { PlaySound("coc_unit_upgrade"); }
    void OnMapObjectUnitUpgrade() { PlaySound("mc_chest_opening"); }
    void WinOpen() { PlaySound("coc_window_open"); }
    void WinClose() { PlaySound("coc_window_close"); }
    void ProductMove() { PlaySound("bm_object_drop"); }
    void MoneyMove() { PlaySound("bm_object_drop"); }
    void VipSpawn() { PlaySound("fanfaryi_podvodyaschie_itogi", 1, 0.25f); }

    /// An effect cannot start again within a tenth of a second, so that bursts do not pile up.
    void PlaySound(const std::string& soundClass, int repeats = 1, float volumeScale = 1);

    /// The default music when no class is given. Music that already plays goes on.
    void PlayMusic(std::string musicClass = {});
    void StopMusic();

    void ChangeMusic(bool on);
    void ChangeSound(bool on);

    /// Applies the player's switches again.
    void OnActivate();

    static bool IsSoundOff();
    static bool IsMusicOff();

private:
    void OnCreated() override;

    bool CanStart(const std::string& soundClass) const;
    void PlaySoundClip(const std::string& soundClass, const Asset<AudioClip>& clip, int repeats, float volumeScale);

    Ref<AudioSource> musicSource;
    Ref<AudioSource> soundSource;
    std::string currentMusicClass;
    Lifetime musicChange;

    /// For each effect, the scaled time before which it may not start again.
    std::map<std::string, double> endTimes;
};

}
