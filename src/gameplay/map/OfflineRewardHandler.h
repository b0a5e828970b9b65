#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace tillwave
{

/// Lets the shops earn while the game is closed or in the background, and offers the money when the player is back.
class OfflineRewardHandler : public Component
{
public:
    /// The one in the root scene.
    static Ref<OfflineRewardHandler> Instance();

    /// The first call accounts for the time since the last run; a later one, for a pause that ended in a reload.
    void Init();

private:
    void FirstShowOfflineRewardWindow(int mapId);
    void Pause();
    void Play();
    void CheckLastTimeGame();
    void OfferPause();
    void OnPauseShowOfflineRewardWindow(int mapId, std::int64_t minutes);

    bool isInit = false;
    bool isShowAds = false;
    std::int64_t pausedMinutes = 0; ///< Not offered yet.
};

}
