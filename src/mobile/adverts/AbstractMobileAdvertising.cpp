/*
 * Carries an advert through its cycle for each format, from load through show to its end and the
 * next load. A load call lowers the format's flag, the partner's loaded report raises it, and a
 * show call keeps the caller's callbacks in a request slot before the partner is asked to start.
 * The report that ends the show empties the slot, lowers adShowing and schedules the next load.
 * Reports and load calls work on shared flags, so a report that comes twice or late is judged by
 * the flags and slots it finds. Several reports are held back until the game is in the foreground
 * again.
 */
#include "mobile/adverts/AbstractMobileAdvertising.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/async/Schedule.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/GameTime.h"
#include "foundation/Utils.h"
#include "service/ServerLogs.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

using Status = GameEvents::UserAdsWatchStatusUpdate::AdUpdateStatus;

// The interstitial's delays are fixed: the first follows a failed load or a failed show, the
// second a normal end. The other formats that reload here take theirs from errorTimeout and
// successTimeout, which the server can change.
constexpr int INTERSTITIAL_RETRY_SECONDS = 30;
constexpr int INTERSTITIAL_RELOAD_SECONDS = 5;

void Announce(Status status)
{
    EventController::TriggerEvent(GameEvents::UserAdsWatchStatusUpdate(status));
}

/// What goes wrong in a caller's callback must not leave the partner half way through its own change.
template <class Callback, class... Args>
void Tell(const Callback& callback, const Args&... arguments)
{
    // An empty callback is allowed, so a slot that was already emptied can be told again without
    // effect.
    if (callback)
        Log::Guard([&] { callback(arguments...); });
}

}

// The third member is null where a format has only a load flag and no State, as here and for the
// offerwall. The last is a pointer to a virtual method, so a call through it reaches the partner's
// override, not just the reset in this class.
const AbstractMobileAdvertising::Format AbstractMobileAdvertising::INTERSTITIAL{
    "INTERSTITIAL", &AbstractMobileAdvertising::IsInterstitialLoadedReactive, nullptr,
    &AbstractMobileAdvertising::LoadInterstitialAd};
const AbstractMobileAdvertising::Format AbstractMobileAdvertising::REWARD{
    "REWARD", &AbstractMobileAdvertising::IsRewardLoadedReactive, &AbstractMobileAdvertising::CurrentRewardState,
    &AbstractMobileAdvertising::LoadRewardAd};
const AbstractMobileAdvertising::Format AbstractMobileAdvertising::REWARDED_INTERSTITIAL{
    "REWARDED_INTERSTITIAL", &AbstractMobileAdvertising::IsRewardedInterstitialLoadedReactive,
    &AbstractMobileAdvertising::CurrentRewardedInterstitialState,
    &AbstractMobileAdvertising::LoadRewardedInterstitialAd};
const AbstractMobileAdvertising::Format AbstractMobileAdvertising::OFFERWALL{
    "OFFERWALL", &AbstractMobileAdvertising::IsOfferwallLoadedReactive, nullptr,
    &AbstractMobileAdvertising::LoadOfferwallAd};
// The banner has no loader, because LoadBannerAd takes a size and a position and does not fit
// Loader. LoadFailed would pass that null on to a timer, so OnBannerLoadFailed does its work
// without it.
const AbstractMobileAdvertising::Format AbstractMobileAdvertising::BANNER{
    "BANNER", &AbstractMobileAdvertising::IsBannerLoadedReactive, &AbstractMobileAdvertising::CurrentBannerState,
    nullptr};

void AbstractMobileAdvertising::OnStarted()
{
    // The banner's flag is left out, so its changes raise no UserAdsUpdated from here.
    for (const Reactive<bool>* loaded : {&IsRewardLoadedReactive, &IsRewardedInterstitialLoadedReactive,
                                         &IsInterstitialLoadedReactive, &IsOfferwallLoadedReactive})
        loaded->Subscribe(this, [](bool) { EventController::TriggerEvent(GameEvents::UserAdsUpdated()); });
}

void AbstractMobileAdvertising::UpdateServerSettings(const AdPartnerSettings& settings)
{
    // A missing key or a text that is not a number leaves the present value alone. With
    // "err_timeout" at "60" errorTimeout becomes 60; with "abc" it stays at 900, its default, and
    // a warning is logged. A negative number is taken too, and ReloadAfter then starts no timer.
    const auto take = [&](const std::string& key, int& seconds) {
        const std::string* text = settings.Find(key);
        if (!text)
            return;
        if (const std::optional<int> number = Strings::Parse<int>(*text))
            seconds = *number;
        else
            Log::Warning(Tag() + key + " is not a number: " + *text);
    };
    take("dis_timeout", dislineTimeout);
    take("err_timeout", errorTimeout);
    take("succ_timeout", successTimeout);
}

// Showing

void AbstractMobileAdvertising::ShowInterstitial(int adPoint, Completion onComplete, Action onFail)
{
    if (!IsInterstitialLoadedReactive.Value() || adShowing)
        return Tell(onFail);
    // The request must be in its slot before the partner starts, since a report that comes at once
    // looks there for its callbacks. The time is taken at the same moment, and EndInterstitial
    // measures the watch time from it.
    BeginShow(INTERSTITIAL, interstitial, {adPoint, std::move(onComplete), std::move(onFail)});
    lastInterstitialTime = GameTime::Now();
    StartShowInterstitial();
}

bool AbstractMobileAdvertising::ShowRewardAd(int adPoint, Completion onComplete, Action onClose)
{
    if (!IsRewardLoaded() || adShowing)
    {
        Debug("ShowRewardAd Not Loaded");
        return false;
    }
    BeginShow(REWARD, reward, {adPoint, std::move(onComplete), std::move(onClose)});
    // Lets OnRewardClosed accept the first close of this video even if the load flag has already
    // fallen by then.
    rewardOnScreen = true;
    StartShowReward();
    return true;
}

// A refusal here both returns false and tells onClose, unlike ShowRewardAd, so a caller must not
// handle the same refusal twice.
bool AbstractMobileAdvertising::ShowRewardedInterstitialAd(int adPoint, Completion onComplete, Action onClose)
{
    if (!IsRewardedInterstitialLoaded())
    {
        Debug("ShowRewardedInterstitialAd Not Loaded");
        Tell(onClose);
        return false;
    }
    BeginShow(REWARDED_INTERSTITIAL, rewardedInterstitial, {adPoint, std::move(onComplete), std::move(onClose)});
    StartShowRewardedInterstitial();
    return true;
}

void AbstractMobileAdvertising::ShowOfferwallAd(Completion onComplete, Action onClose)
{
    if (!IsOfferwallLoadedReactive.Value())
    {
        Debug("ShowOfferwallAd Not Loaded");
        return OnOfferwallClosed();
    }
    Debug("ShowOfferwallAd");
    SendLog("OFFERWALL start show");
    SetShowing(true);
    // The offerwall has no ad point, so the slot holds 0 and OnOfferwallRewarded does not test it.
    // That is also why this show does not go through BeginShow, which logs one.
    offerwall = {0, std::move(onComplete), std::move(onClose)};
    StartShowOfferwall();
}

// Keeps adShowing and the closing helper in step; set the flag through here and not by hand.
void AbstractMobileAdvertising::SetShowing(bool showing)
{
    adShowing = showing;
    showing ? closing.Shows() : closing.Ended();
}

// The log line reads the ad point before the request is moved into its slot. For the rewarded
// video the stat reads "REWARD start show", with "ad_point" beside it.
void AbstractMobileAdvertising::BeginShow(const Format& format, Request& slot, Request request)
{
    SendLog(fmt::format("{} start show", format.Stat), RawJson(Json{{"ad_point", request.AdPoint}}));
    SetShowing(true);
    slot = std::move(request);
}

// Each slot is emptied before its callback runs, so a report that comes later finds nothing left
// to tell. Load flags and timers are not touched, and no reload is started.
void AbstractMobileAdvertising::AbandonShow()
{
    rewardOnScreen = false;
    SetShowing(false);
    for (Request* request : {&interstitial, &reward, &rewardedInterstitial})
        Tell(std::exchange(*request, {}).OnClose);
}

// The interstitial

void AbstractMobileAdvertising::LoadInterstitialAd()
{
    Debug("Interstitial start to load");
    BeginLoad(INTERSTITIAL);
}

void AbstractMobileAdvertising::OnInterstitialLoaded(const RawJson& parameters)
{
    Loaded(INTERSTITIAL, parameters);
    Reactive<int>& count = AdPartnerEvents::Get().InterstitialsCount;
    // The count belongs to AdPartnerEvents, so the loads of every partner add up in it.
    count.Set(count.Value() + 1);
    Debug("Interstitial Loaded");
}

void AbstractMobileAdvertising::OnInterstitialLoadFailed(const std::string& error)
{
    // The request slot is left alone, unlike in the other formats' load failures: no caller is
    // told from here.
    LoadFailed(INTERSTITIAL, error, "Interstitial Load Failed : ", INTERSTITIAL_RETRY_SECONDS);
}

void AbstractMobileAdvertising::OnInterstitialOpened(const RawJson& parameters)
{
    Report(INTERSTITIAL, "opened", "Interstitial Opened", parameters);
}

void AbstractMobileAdvertising::OnInterstitialClosed(const RawJson& parameters)
{
    // The parameters are captured by value, because the end is handled only some frames after this
    // call has returned.
    WaitFromAppActivate().Then(this, [this, parameters] { EndInterstitial(parameters, true); }).Done();
}

void AbstractMobileAdvertising::OnInterstitialNotShown()
{
    WaitFromAppActivate().Then(this, [this] { EndInterstitial({}, false); }).Done();
}

// Common end of an interstitial: a watched one runs OnComplete, one that was not shown runs
// OnClose, never both. The caller hears first, while adShowing is still up, so asking for another
// interstitial from inside the callback is refused.
void AbstractMobileAdvertising::EndInterstitial(const RawJson& parameters, bool watched)
{
    const Request ended = std::exchange(interstitial, {});
    if (watched)
        Tell(ended.OnComplete, parameters);
    else
        Tell(ended.OnClose);
    IsInterstitialLoadedReactive.Set(false);
    SendLogWithParams("INTERSTITIAL closed", parameters);
    SetShowing(false);
    // Runs from the show request to this point, so the wait for the foreground counts as well. A
    // start at 1000 and an end at 1030 give 30; if the clock was set back to 990 the result is 0
    // and not -10.
    lastInterstitialWatchTime = std::max<std::int64_t>(GameTime::Now() - lastInterstitialTime, 0);
    Debug(fmt::format("Interstitial Closed. LastInterstitialWatchTime = {}", lastInterstitialWatchTime));
    ReloadAfter(INTERSTITIAL_RELOAD_SECONDS, &AbstractMobileAdvertising::LoadInterstitialAd);
}

// Handled at once, without waiting for the foreground. The flags are down before the caller hears
// of it, so the callback may ask for an advert of another format.
void AbstractMobileAdvertising::OnInterstitialFailedToShow(const std::string& error)
{
    IsInterstitialLoadedReactive.Set(false);
    Report(INTERSTITIAL, "failed to show: " + error, "Interstitial Failed to show: " + error);
    SetShowing(false);
    Tell(std::exchange(interstitial, {}).OnClose);
    RetryAfter(INTERSTITIAL_RETRY_SECONDS, &AbstractMobileAdvertising::LoadInterstitialAd);
}

void AbstractMobileAdvertising::OnInterstitialRecordImpression()
{
    Report(INTERSTITIAL, "record impression", "Interstitial Record Inpression");
}

void AbstractMobileAdvertising::OnInterstitialPaidEvent(const std::string& text)
{
    Report(INTERSTITIAL, "paid event: " + text, "Interstitial Paid Event: " + text);
}

// The rewarded video

void AbstractMobileAdvertising::LoadRewardAd()
{
    Debug("Reward start to load");
    BeginLoad(REWARD);
}

void AbstractMobileAdvertising::OnRewardLoaded()
{
    Loaded(REWARD);
    Debug("Reward Loaded");
    Announce(Status::None);
}

// Without needFail the state goes back to Loading, so IsRewardPossible stays true while the retry
// is pending, which by default takes 900 seconds. With needFail it is Failed until the retry
// begins.
void AbstractMobileAdvertising::OnRewardLoadFailed(const std::string& error, bool needFail)
{
    LoadFailed(REWARD, error, "Reward Load failed: ", errorTimeout, needFail);
    // Takes only OnClose. The ad point and OnComplete stay in the slot, so a reward reported
    // afterwards is still given.
    Tell(std::exchange(reward.OnClose, {}));
}

void AbstractMobileAdvertising::OnRewardOpened(const RawJson& parameters)
{
    Report(REWARD, "opened", "Reward opened", parameters);
}

void AbstractMobileAdvertising::OnRewarded(const std::string& message, const RawJson& parameters)
{
    WaitFromAppActivate()
        .Then(this,
              [this, message, parameters] {
                  SendLogWithParams("rewarded", parameters);
                  Debug("Reward rewarded " + message);
                  // Takes the whole request, OnClose included, so the close that follows a reward
                  // has no callback left to run. An ad point of 0 marks an empty slot: a second
                  // report pays nothing, though the log and the signal below still go out.
                  if (const Request earned = std::exchange(reward, {}); earned.AdPoint != 0)
                      Tell(earned.OnComplete, parameters);
                  AdPartnerEvents::Get().RewardRewarded.Emit();
              })
        .Done();
}

void AbstractMobileAdvertising::OnRewardClosed(const RawJson& parameters)
{
    // The extra frame lets a reward that was reported together with the close come first.
    WaitFromAppActivate()
        .Then([] { return Utils::NextFrame(); })
        .Then(this,
              [this, parameters] {
                  // Drops a close that has nothing to end. After a first close, or after
                  // OnRewardFailedToShow, both flags are down, so a further close cannot start a
                  // second reload or announce Closed again.
                  if (!std::exchange(rewardOnScreen, false) && !IsRewardLoadedReactive.Value())
                      return;
                  // Set to Loading although the load starts only after successTimeout, so
                  // IsRewardPossible holds through the gap.
                  CurrentRewardState.Set(State::Loading);
                  SendLogWithParams("REWARD closed", parameters);
                  SetShowing(false);
                  Debug("Reward closed");
                  Announce(Status::Closed);
                  ReloadAfter(successTimeout, &AbstractMobileAdvertising::LoadRewardAd);
                  IsRewardLoadedReactive.Set(false);
                  // Still filled only if no reward took the request before, so here the caller
                  // learns that the video ended without one. It runs last, when adShowing is
                  // already down.
                  Tell(std::exchange(reward.OnClose, {}));
              })
        .Done();
}

void AbstractMobileAdvertising::OnRewardComplete()
{
    AnnounceCompletion("Reward Completed");
}

// The state stays Failed until the retry calls LoadRewardAd. The whole request is dropped, so a
// reward reported later pays nothing, and clearing rewardOnScreen makes a late close return early.
void AbstractMobileAdvertising::OnRewardFailedToShow(const std::string& error)
{
    Report(REWARD, "failed to show: " + error, "Reward Failed to show: " + error);
    RetryAfter(errorTimeout, &AbstractMobileAdvertising::LoadRewardAd);
    IsRewardLoadedReactive.Set(false);
    CurrentRewardState.Set(State::Failed);
    rewardOnScreen = false;
    SetShowing(false);
    Tell(std::exchange(reward, {}).OnClose);
}

void AbstractMobileAdvertising::OnRewardRecordImpression()
{
    Report(REWARD, "record impression", "Reward Record Inpression");
}

void AbstractMobileAdvertising::OnRewardPaidEvent(const std::string& text)
{
    Report(REWARD, "paid event: " + text, "Reward Paid Event: " + text);
}

// The rewarded interstitial

void AbstractMobileAdvertising::LoadRewardedInterstitialAd()
{
    Debug("Rewarded Interstitial start to load");
    BeginLoad(REWARDED_INTERSTITIAL);
}

void AbstractMobileAdvertising::OnRewardedInterstitialLoaded()
{
    Loaded(REWARDED_INTERSTITIAL);
    Debug("Rewarded Interstitial Loaded");
    Announce(Status::None);
}

void AbstractMobileAdvertising::OnRewardedInterstitialLoadFailed(const std::string& error, bool needFail)
{
    LoadFailed(REWARDED_INTERSTITIAL, error, "Rewarded Interstitial Load failed: ", errorTimeout, needFail);
    // Drops the whole request, unlike OnRewardLoadFailed, so a reward reported after this runs no
    // callback.
    Tell(std::exchange(rewardedInterstitial, {}).OnClose);
}

void AbstractMobileAdvertising::OnRewardedInterstitialOpened()
{
    LogRewardedInterstitial("opened");
}

void AbstractMobileAdvertising::OnRewardedInterstitialPresentFullScreenContent()
{
    LogRewardedInterstitial("oppened full screen");
}

// Runs at once, without waiting for the foreground, and already schedules the reload. It does not
// lower adShowing: after a reward that is done by OnRewardedInterstitialComplete, because the
// dismiss then finds an empty slot.
void AbstractMobileAdvertising::OnRewardedInterstitialRewarded(const std::string& message)
{
    SendLog("REWARDED_INTERSTITIAL rewarded");
    Debug("Rewarded Interstitial rewarded " + message);
    if (const Request earned = std::exchange(rewardedInterstitial, {}); earned.AdPoint != 0)
        Tell(earned.OnComplete, RawJson());
    AdPartnerEvents::Get().RewardedInterstitialRewarded.Emit();
    ResetRewardedInterstitial();
}

void AbstractMobileAdvertising::OnRewardedInterstitialDismiss()
{
    WaitFromAppActivate()
        .Then(this,
              [this] {
                  // A reward has emptied the slot and reset the format, so a dismiss after it must
                  // not do that again or announce Closed. The wait above gives a reward reported
                  // just after the dismiss time to come first.
                  if (rewardedInterstitial.AdPoint != 0 && rewardedInterstitial.OnClose)
                      EndRewardedInterstitial("dismiss");
              })
        .Done();
}

void AbstractMobileAdvertising::OnRewardedInterstitialFailedFullScreen()
{
    EndRewardedInterstitial("failed full screen");
}

// The slot is emptied last, so the callback finds adShowing down and the format on its way to a
// new load.
void AbstractMobileAdvertising::EndRewardedInterstitial(const std::string& how)
{
    LogRewardedInterstitial(how);
    SetShowing(false);
    ResetRewardedInterstitial();
    Announce(Status::Closed);
    Tell(std::exchange(rewardedInterstitial, {}).OnClose);
}

// Used after a reward as well as after an end without one. The state is Loading before the timer
// has run, which keeps IsRewardedInterstitialPossible true in between.
void AbstractMobileAdvertising::ResetRewardedInterstitial()
{
    CurrentRewardedInterstitialState.Set(State::Loading);
    ReloadAfter(successTimeout, &AbstractMobileAdvertising::LoadRewardedInterstitialAd);
    IsRewardedInterstitialLoadedReactive.Set(false);
}

void AbstractMobileAdvertising::OnRewardedInterstitialComplete()
{
    AnnounceCompletion("Rewarded Interstitial Completed");
}

void AbstractMobileAdvertising::OnRewardedInterstitialRecordImpression()
{
    LogRewardedInterstitial("record impression");
}

void AbstractMobileAdvertising::OnRewardedInterstitialPaidEvent()
{
    LogRewardedInterstitial("paid event");
}

// Builds both texts from one word: "opened" gives the stat "REWARDED_INTERSTITIAL opened" and the
// debug line "Rewarded Interstitial opened".
void AbstractMobileAdvertising::LogRewardedInterstitial(const std::string& what) const
{
    Report(REWARDED_INTERSTITIAL, what, "Rewarded Interstitial " + what);
}

// The offerwall

void AbstractMobileAdvertising::LoadOfferwallAd()
{
    Debug("OFFERWALL start to load");
    BeginLoad(OFFERWALL);
}

void AbstractMobileAdvertising::OnOfferwallLoaded()
{
    Loaded(OFFERWALL);
    Debug("Offerwall Loaded");
    Announce(Status::None);
}

void AbstractMobileAdvertising::OnOfferwallLoadFailed(const std::string& error)
{
    LoadFailed(OFFERWALL, error, "Offerwall Load failed: ", errorTimeout);
    Tell(std::exchange(offerwall.OnClose, {}));
}

void AbstractMobileAdvertising::OnOfferwallOpened()
{
    Report(OFFERWALL, "opened", "Offerwall opened");
}

// Also reached from ShowOfferwallAd when nothing is loaded, so such a request starts a reload too.
// OnComplete stays in the slot, because a reward may be reported after the close.
void AbstractMobileAdvertising::OnOfferwallClosed()
{
    IsOfferwallLoadedReactive.Set(false);
    SendLog("OFFERWALL closed");
    SetShowing(false);
    Debug("Offerwall closed");
    Announce(Status::Closed);
    ReloadAfter(successTimeout, &AbstractMobileAdvertising::LoadOfferwallAd);
    Tell(std::exchange(offerwall.OnClose, {}));
}

void AbstractMobileAdvertising::OnOfferwallRewarded(const RawJson& data)
{
    SendLog("OFFERWALL rewarded");
    Debug("OFFERWALL reward data:");
    // Only a string can be read with get<std::string>, which throws on other kinds; those are
    // written through JsonText.
    for (const auto& [key, value] : data->items())
        Debug("OFFERWALL : " + key + " - " + (value.is_string() ? value.get<std::string>() : JsonText(value)));
    // Taking the callback out means that one show pays at most once.
    Tell(std::exchange(offerwall.OnComplete, {}), data);
}

// The banner

void AbstractMobileAdvertising::LoadBannerAd(AdSizeType, AdPosition)
{
    Debug("Banner start to load");
    BeginLoad(BANNER);
    // From here on a loaded report is welcome again; OnBannerLoaded turns it away while this flag
    // is up.
    bannerWasDestroyed = false;
}

// A load still under way is not stopped here. Its report finds bannerWasDestroyed set and changes
// neither state nor flag.
void AbstractMobileAdvertising::BannerDestroy()
{
    IsBannerLoadedReactive.Set(false);
    CurrentBannerState.Set(State::None);
    bannerWasDestroyed = true;
}

void AbstractMobileAdvertising::OnBannerLoaded(const RawJson& parameters)
{
    SendLogWithParams("BANNER loaded", parameters);
    if (bannerWasDestroyed)
        return Debug("Banner Was Destroyed Before Loaded");
    // The state goes up before the flag, so whoever listens to the flag already finds
    // IsBannerLoaded true.
    CurrentBannerState.Set(State::Loaded);
    IsBannerLoadedReactive.Force(true);
    Debug("Banner Loaded");
}

// No retry is started here; AdBannerView listens for the Failed state and asks again after its own
// delay.
void AbstractMobileAdvertising::OnBannerLoadFailed(const std::string& message)
{
    SendLog("BANNER failed: " + message);
    CurrentBannerState.Set(State::Failed);
    IsBannerLoadedReactive.Set(false);
    Debug("Banner Load Failed : " + message);
}

void AbstractMobileAdvertising::OnBannerOpened(const RawJson& parameters)
{
    Report(BANNER, "opened", "Banner opened", parameters);
}

void AbstractMobileAdvertising::OnBannerClosed()
{
    WaitFromAppActivate()
        .Then([] { return Utils::NextFrame(); })
        .Then(this,
              [this] {
                  // A banner that was destroyed or failed during the wait has its flag down, and
                  // its state must not be overwritten.
                  if (!IsBannerLoadedReactive.Value())
                      return;
                  CurrentBannerState.Set(State::None);
                  SendLog("BANNER closed");
                  Debug("Banner closed");
                  IsBannerLoadedReactive.Set(false);
              })
        .Done();
}

void AbstractMobileAdvertising::OnBannerPaidEvent(const std::string& text)
{
    Report(BANNER, "paid event: " + text, "Banner Paid Event: " + text);
}

// What the formats share

void AbstractMobileAdvertising::BeginLoad(const Format& format)
{
    (this->*format.Loaded).Set(false);
    // Formats without a State hold null here, and a null member pointer must not be followed.
    if (format.Current)
        (this->*format.Current).Set(State::Loading);
}

void AbstractMobileAdvertising::Loaded(const Format& format, const RawJson& parameters)
{
    SendLogWithParams(fmt::format("{} loaded", format.Stat), parameters);
    (this->*format.Loaded).Set(true);
    if (format.Current)
        (this->*format.Current).Set(State::Loaded);
}

// Every format passed in needs a loader, which rules out BANNER. The retry is set up before the
// flag falls, so listeners run with the next attempt already scheduled.
void AbstractMobileAdvertising::LoadFailed(const Format& format, const std::string& error, const std::string& line,
                                           int retrySeconds, bool needFail)
{
    SendLog(fmt::format("{} failed: {}", format.Stat, error));
    Debug(line + error);
    RetryAfter(retrySeconds, format.Load);
    (this->*format.Loaded).Set(false);
    if (format.Current)
        (this->*format.Current).Set(needFail ? State::Failed : State::Loading);
}

void AbstractMobileAdvertising::Report(const Format& format, const std::string& what, const std::string& line,
                                       const RawJson& parameters) const
{
    SendLogWithParams(fmt::format("{} {}", format.Stat, what), parameters);
    Debug(line);
}

// Lowers adShowing and announces the success, but runs no callback: the caller's OnComplete is the
// business of the rewarded reports.
void AbstractMobileAdvertising::AnnounceCompletion(const std::string& line)
{
    WaitFromAppActivate()
        .Then(this,
              [this, line] {
                  SetShowing(false);
                  Debug(line);
                  Announce(Status::Successed);
              })
        .Done();
}

// A delay of 0 still goes through the scheduler, so the load never runs inside this call; -1 gives
// back an empty subscription.
Subscription AbstractMobileAdvertising::ReloadAfter(int seconds, Loader load)
{
    if (seconds < 0)
        return {};
    return Schedule::After(
        this, static_cast<float>(seconds), [this, load] { (this->*load)(); }, Clock::Real);
}

void AbstractMobileAdvertising::RetryAfter(int seconds, Loader load)
{
    // Finished timers are swept out on each new retry, so the list does not grow with every
    // failure.
    std::erase_if(retryTimers, [](const Subscription& timer) { return !timer.IsActive(); });
    retryTimers.push_back(ReloadAfter(seconds, load));
}

// Reaches only the timers made by RetryAfter. Reloads after a normal end call ReloadAfter directly
// and are not kept in this list.
void AbstractMobileAdvertising::StopRetryTimers()
{
    for (Subscription& timer : retryTimers)
        timer.Dispose();
}

Promise<> AbstractMobileAdvertising::WaitFromAppActivate()
{
    return Game::GameReloader().WaitActivate().Then([] { return Utils::NextFrame(10); });
}

void AbstractMobileAdvertising::SendLog(const std::string& status, const RawJson& additional) const
{
    Json parameters{{"name", PartnerName()}, {"stat", status}};
    if (!additional.IsNull())
    {
        // A member called "name" or "stat" in the additional facts replaces the one set above.
        parameters.update(*additional);
        Debug(status);
    }
    ServerLogs::SendLog("ad", parameters);
}

void AbstractMobileAdvertising::SendLogWithParams(const std::string& status, const RawJson& parameters) const
{
    // Nesting the SDK's facts under "params" keeps a "name" of theirs from replacing the
    // partner's. Null facts add no "params" at all.
    SendLog(status, parameters.IsNull() ? RawJson() : RawJson(Json{{"params", *parameters}}));
}

// A partner named "abc" gets the tag "[ADS][ABC] ".
std::string AbstractMobileAdvertising::Tag() const
{
    return "[ADS][" + Strings::ToUpper(PartnerName()) + "] ";
}

void AbstractMobileAdvertising::Debug(const std::string& text) const
{
    Log::Debug(Tag() + text);
}

}
