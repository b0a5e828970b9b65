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

    /// Accounts for the time since the last run; only the first call counts.
    void Init();

private:
    void FirstShowOfflineRewardWindow(int mapId);
    void Pause();
    void Play();
    void CheckLastTimeGame();
    void OnPauseShowOfflineRewardWindow(int mapId, std::int64_t minutes);

    bool isInit = false;
    bool isShowAds = false;
};

}
