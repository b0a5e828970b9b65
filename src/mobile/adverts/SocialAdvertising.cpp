/*
 * Gets its adverts from the page around the game with two requests: one asks whether a video
 * exists, the other plays it. Each load asks the first question, and a yes marks all three formats
 * as loaded. A show locks, mutes and hides the game before the second request, and both outcomes
 * bring it back before the base hears of them.
 */
#include "mobile/adverts/SocialAdvertising.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "core/SoundManager.h"
#include "engine/async/Schedule.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "social/ExternalInterface.h"
#include "social/SocialNetwork.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

Promise<RawJson> AskPage(const char* state, const char* referer)
{
    // The page can be asked before there is a user; the group is then sent as 0.
    const int group = Game::HasUser() ? Game::User().Group() : 0;
    return Game::Social().Request(SocialActions::Advertising{state, RawJson(Json{{"ref", referer}, {"loc", group}})});
}

}

void SocialAdvertising::UpdateData(const AdPartnerSettings&)
{
    // Only the first call counts, and the settings themselves are not read.
    if (std::exchange(inited, true))
        return;
    Debug("Init");
    LoadRewardAd();
    LoadRewardedInterstitialAd();
}

void SocialAdvertising::LoadInterstitialAd()
{
    AbstractMobileAdvertising::LoadInterstitialAd();
    VerifyAdvExistence();
}

void SocialAdvertising::LoadRewardAd()
{
    AbstractMobileAdvertising::LoadRewardAd();
    VerifyAdvExistence();
}

void SocialAdvertising::LoadRewardedInterstitialAd()
{
    AbstractMobileAdvertising::LoadRewardedInterstitialAd();
    VerifyAdvExistence();
}

Promise<> SocialAdvertising::VerifyAdvExistence()
{
    // The question about to be asked covers all formats, so pending retries would only repeat it.
    StopRetryTimers();
    const auto fail = [this](const std::string& error, const std::string& line) {
        OnRewardLoadFailed(error, false);
        Log::Info(Tag() + line);
    };
    return AskPage(SocialActions::Advertising::PREPARE, "AdvPrepare")
        .Handle(
            this,
            [this, fail](const RawJson& available) {
                // Only a literal true means there is a video; null, 1 or "true" count as none.
                if (*available != true)
                    return fail("No Ad", "Ad failed to load. No Ad.");
                OnRewardLoaded();
                OnInterstitialLoaded();
                OnRewardedInterstitialLoaded();
            },
            [fail] { fail({}, "Error to load ad."); });
}

void SocialAdvertising::ShowAdv(RewardType type)
{
    switch (type)
    {
    // The opening is reported before the page answers, so a refused show has to be taken back in
    // OnVideoFailed.
    case RewardType::Interstitial: OnInterstitialOpened(); break;
    case RewardType::Reward: OnRewardOpened(); break;
    case RewardType::RewardedInterstitial: OnRewardedInterstitialOpened(); break;
    }
    Game::AdvertisingController().SetViewTime();
    OnDeactivate();
    Log::Info(Tag() + "try show video");
    AskPage(SocialActions::Advertising::SHOW, "AdvShow")
        .Handle(
            this, [this, type](const RawJson& played) { *played == false ? OnVideoFailed() : OnVideoPlayed(type); },
            [this] { OnVideoFailed(); })
        .Done();
}

void SocialAdvertising::OnVideoPlayed(RewardType type)
{
    Log::Info(Tag() + "video was showed. Get reward..");
    OnActivate();
    if (type == RewardType::Reward)
        OnRewardComplete();
    else if (type == RewardType::RewardedInterstitial)
        OnRewardedInterstitialComplete();

    const auto finish = [this, type] {
        switch (type)
        {
        case RewardType::Interstitial: return OnInterstitialClosed();
        case RewardType::Reward: OnRewarded(); return OnRewardClosed();
        case RewardType::RewardedInterstitial: return OnRewardedInterstitialRewarded();
        }
    };
    // Closing follows 0.2 seconds later on the real clock, so a stopped game clock can't hold it
    // up. For a reward, OnRewarded comes before OnRewardClosed.
    Schedule::After(this, 0.2f, finish, Clock::Real);
}

void SocialAdvertising::OnVideoFailed()
{
    Log::Warning(Tag() + "video error");
    // The game is unlocked and shown first, so a failure never leaves it hidden.
    OnActivate();
    AdvertisingController::OnEmptyVideo();
    AbandonShow();
    // Reported as a failed load, since the promised video turned out not to be there.
    OnRewardLoadFailed("video error", false);
}

void SocialAdvertising::OnDeactivate()
{
    // OnActivate must unlock with the same tag, so each deactivation needs one activation.
    Game::Locker().Lock(Tag());
    Game::Sound().ChangeMusic(false);
    Game::Sound().ChangeSound(false);
    ExternalInterface::CallFromIframe("hideGame");
}

void SocialAdvertising::OnActivate()
{
    ExternalInterface::CallFromIframe("showGame");
    Game::Locker().Unlock(Tag());
    Game::Sound().OnActivate();
}

}
