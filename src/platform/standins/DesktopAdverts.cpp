/*
 * Imitates the advert SDKs with panels drawn by the game, and reports the events that real adverts
 * would cause. A load sets a flag or hands over an advert, a show uses it and plays a panel, and
 * the panel's end brings the closing reports. `Loading` and `Showing` steer the two halves
 * separately, so a filled advert can still fail to show. Reports go to the listener through
 * `LaterOffThread`, so listeners must not count on being called from within the call that caused
 * them.
 */
#include "platform/standins/DesktopAdverts.h"

#include "engine/Engine.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/UiRect.h"
#include "platform/standins/StandInPanel.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

constexpr float VIDEO_SECONDS = 5;
constexpr float BREAK_SECONDS = 3;
constexpr float LOAD_SECONDS = 0.5f;
constexpr float REFILL_SECONDS = 10;

const AdError NO_FILL{509, "No ads to show"};
const AdError CANNOT_SHOW{510, "The advert could not be shown"};

/// `ended` hears whether the advert ran to its end.
void PlayAdvert(Outcome outcome, const std::string& caption, float seconds, const std::function<void(bool)>& ended)
{
    // With `Cancel` no panel opens and `ended` runs before this function returns. `Silent` and
    // `Fail` are not handled here, so callers must deal with them first.
    if (outcome == Outcome::Cancel)
        return ended(false);
    StandInPanel& panel = StandInPanel::Open("Advert");
    panel.SetText("Caption", caption);
    panel.OnChoice("SkipAdvert", [ended] { ended(false); });
    panel.Play(seconds, [ended] { ended(true); });
}

/// As a share of the screen's height.
float BannerHeight(BannerSize size)
{
    // `Large` takes precedence over `Adaptive`. The shares come to 0.1125 for large, about 0.069
    // for adaptive and 0.0625 for the rest.
    if (size.Base == BannerSize::Large)
        return 90.0f / 800;
    return size.Adaptive ? 100.0f / 1440 : 50.0f / 800;
}

}

void DesktopAdMediation::Initialize(const std::string& appKey, const std::string& adUnit)
{
    // `appKeys` is still without the new entry here, which is how the first call is recognised;
    // storing the key earlier would suppress both the report and the first video load. Later calls
    // for the same ad unit only replace its key.
    if (appKeys.empty())
        Report({{AdEvent::Initialized}});
    if (adUnit == "rewardedvideo" && !appKeys.contains(adUnit))
        Later([this] { LoadVideo(); }, LOAD_SECONDS);
    appKeys[adUnit] = appKey;
}

void DesktopAdMediation::OnApplicationPause(bool paused)
{
    // Availability is announced again on every return to the game while a video is ready.
    if (!paused && videoAvailable)
        Report({{AdEvent::RewardAvailable}});
}

// Repeats itself every `REFILL_SECONDS` until a video is filled. `Silent` retries as well, only
// without a report, so setting `Loading` back to `Normal` takes effect at the next retry.
void DesktopAdMediation::LoadVideo()
{
    videoAvailable = Loading == Outcome::Normal;
    if (Loading != Outcome::Silent)
        Report({{videoAvailable ? AdEvent::RewardAvailable : AdEvent::RewardUnavailable}});
    if (!videoAvailable)
        Later([this] { LoadVideo(); }, REFILL_SECONDS);
}

void DesktopAdMediation::ShowRewardedVideo()
{
    // Returns before the flag is touched, so the video stays available.
    if (Showing == Outcome::Silent)
        return;
    const AdImpression shown = NewImpression("rewarded_video", 0.012);
    const auto reload = [this] { Later([this] { LoadVideo(); }, LOAD_SECONDS); };
    // Showing uses up the video, whatever comes of it. With none available no reload is started
    // here, since `LoadVideo` keeps trying by itself and a show that used a video schedules its
    // own reload.
    if (!std::exchange(videoAvailable, false))
        return Report({{AdEvent::RewardShowFailed, {}, NO_FILL}});
    if (Showing == Outcome::Fail)
    {
        Report({{AdEvent::RewardShowFailed, shown, CANNOT_SHOW}});
        return reload();
    }

    Report({{AdEvent::RewardOpened, shown},
            {AdEvent::RewardStarted},
            {.Event = AdEvent::Impression, .Impression = shown}});
    PlayAdvert(Showing, "Watch to the end for your reward", VIDEO_SECONDS, Owner(this).Bind([=, this](bool watched) {
        // The reward is reported between the end and the close, and only for a video watched
        // through; a skipped one just closes. Both paths then load the next video.
        if (watched)
            Report({{AdEvent::RewardEnded},
                    {AdEvent::RewardEarned, shown, {}, {shown.Placement, "Reward", 1}},
                    {AdEvent::RewardClosed, shown}});
        else
            Report({{AdEvent::RewardClosed, shown}});
        reload();
    }));
}

void DesktopAdMediation::LoadInterstitial()
{
    Answer(Loading, [this](bool filled) {
        // Each answer overwrites the flag, so a failed load also withdraws an interstitial that
        // was ready.
        interstitialReady = filled;
        if (filled)
            Report({{AdEvent::InterstitialReady, NewImpression("interstitial", 0.006)}});
        else
            Report({{AdEvent::InterstitialLoadFailed, {}, NO_FILL}});
    });
}

void DesktopAdMediation::ShowInterstitial()
{
    if (Showing == Outcome::Silent)
        return;
    const AdImpression shown = NewImpression("interstitial", 0.006);
    // The exchange stands first so that it runs even when the show is set to fail: the
    // interstitial is used up either way. Unlike a video it is not reloaded, so the game must call
    // `LoadInterstitial` again.
    if (!std::exchange(interstitialReady, false) || Showing == Outcome::Fail)
        return Report({{AdEvent::InterstitialShowFailed, shown, CANNOT_SHOW}});

    Report({{AdEvent::InterstitialOpened, shown},
            {AdEvent::InterstitialShowSucceeded, shown},
            {.Event = AdEvent::Impression, .Impression = shown}});
    PlayAdvert(Showing, "Your shop is back in a moment", BREAK_SECONDS, Owner(this).Bind([this, shown](bool) {
        Report({{AdEvent::InterstitialClosed, shown}});
    }));
}

void DesktopAdMediation::LoadBanner(BannerSize size, BannerEdge edge)
{
    // Must come before the new request is bound, because it renews the lifetime of `bannerRequest`
    // and would otherwise cut off the load being started.
    DestroyBanner();
    Answer(Loading, Owner(bannerRequest).Bind([this, size, edge](bool filled) {
        if (!filled)
            return Report({{AdEvent::BannerLoadFailed, {}, NO_FILL}});
        const AdImpression loaded = NewImpression("banner", 0.0004);
        const float height = BannerHeight(size);
        // Anchors count from the bottom of the screen. A banner of height 0.0625 spans 0.9375 to 1
        // at the top edge, and 0 to 0.0625 otherwise.
        const float bottom = edge == BannerEdge::Top ? 1 - height : 0;
        banner = StandInPanel::Open("Banner");
        UiRect::Of(banner->Piece("Strip")).SetAnchors({0, bottom}, {1, bottom + height});
        // A loaded banner starts hidden and waits for `DisplayBanner`. A `DisplayBanner` call made
        // before the load is answered is not remembered.
        HideBanner();
        Report({{AdEvent::BannerLoaded, loaded}, {.Event = AdEvent::Impression, .Impression = loaded}});
    }));
}

void DesktopAdMediation::DisplayBanner()
{
    if (banner)
        banner->SetActive(true);
}

void DesktopAdMediation::HideBanner()
{
    if (banner)
        banner->SetActive(false);
}

void DesktopAdMediation::DestroyBanner()
{
    // The answer to `LoadBanner` is bound to `bannerRequest`, so this drops a load still waiting,
    // which could otherwise open a banner after it was destroyed.
    bannerRequest.RenewLifetime();
    if (banner)
        banner->Close();
}

bool DesktopAdMediation::IsBannerVisible() const
{
    return banner && banner->IsActiveAndEnabled();
}

void DesktopAdMediation::OpenOfferwallForBusiness()
{
    offerwallAvailable = true;
    Report({{AdEvent::OfferwallAvailable}});
}

void DesktopAdMediation::ShowOfferwall()
{
    if (Showing == Outcome::Silent)
        return;
    // Showing does not clear `offerwallAvailable`, so once open the offerwall can be shown any
    // number of times.
    if (!offerwallAvailable || Showing == Outcome::Fail)
        return Report({{AdEvent::OfferwallShowFailed, {}, CANNOT_SHOW}});
    Report({{AdEvent::OfferwallOpened}});
    PlayAdvert(Showing, "Watch to the end for your credits", VIDEO_SECONDS, Owner(this).Bind([this](bool watched) {
        // Adds 1 when watched to the end and 0 when skipped. The credits pile up until
        // `RequestOfferwallCredits` collects them.
        offerwallCredits += watched;
        Report({{AdEvent::OfferwallClosed}});
    }));
}

void DesktopAdMediation::RequestOfferwallCredits()
{
    // Hands out the whole balance once: after two watched adverts the report says "2", and a
    // second request reports nothing.
    if (const int credits = std::exchange(offerwallCredits, 0))
        Report({{.Event = AdEvent::OfferwallCredited, .Credits = {{"credits", std::to_string(credits)}}}});
}

void DesktopAdMediation::Report(std::vector<AdReport> reports)
{
    // Without a listener reports are dropped, not kept. The listener must therefore be set before
    // `Initialize`, whose `Initialized` report comes only once.
    if (!listener)
        return;
    // One task delivers the whole batch, which keeps its events in order. The listener is copied,
    // so replacing it doesn't redirect reports already queued.
    LaterOffThread([listener = listener, reports = std::move(reports)] {
        for (const AdReport& report : reports)
            listener(report);
    });
}

// Every call counts as a new auction, giving "test-auction-1", "test-auction-2" and so on. The
// impression reported when an interstitial is ready therefore has a different id from the one
// reported when it is shown.
AdImpression DesktopAdMediation::NewImpression(const std::string& adUnit, double revenue)
{
    AdImpression impression;
    impression.AuctionId = fmt::format("test-auction-{}", ++auctions);
    impression.AdUnit = adUnit;
    impression.Country = "ZZ";
    impression.Ab = "A";
    impression.AdNetwork = "test";
    impression.InstanceName = "Desktop";
    impression.InstanceId = "1";
    impression.Revenue = revenue;
    impression.Precision = "BID";
    impression.Placement = "Default";
    impression.AllData = fmt::format("{} {} {}", impression.AuctionId, adUnit, revenue);
    return impression;
}

// An advert for a single showing, handed to the game by `Load`.
class DesktopAppOpenAds::Advert : public AppOpenAd
{
public:
    Advert(DesktopAppOpenAds& sdk, std::string adUnitId) : sdk(sdk), adUnitId(std::move(adUnitId)) {}

    void SetListener(std::function<void(const AppOpenReport&)> value) override { listener = std::move(value); }
    std::string ResponseInfo() const override { return "test advert for " + adUnitId; }
    bool CanShow() const override { return !used; }

    void Show() override
    {
        // Set before the outcome is looked at, so a silent or failed show uses up the advert too.
        used = true;
        // Copies the SDK reference and the listener instead of capturing `this`, so the closing
        // report still works if the game lets go of the advert while it plays. A listener set
        // after `Show` is not heard for this showing.
        const auto report = [sdk = sdk, listener = listener](std::vector<AppOpenReport> reports) {
            if (sdk && listener)
                sdk->LaterOffThread([listener, reports] { std::ranges::for_each(reports, listener); });
        };
        if (sdk->Showing == Outcome::Silent)
            return;
        if (sdk->Showing == Outcome::Fail)
            return report({{AppOpenEvent::FailedToOpen, {}, CANNOT_SHOW.Description}});
        report({{AppOpenEvent::Opened},
                {AppOpenEvent::Impression},
                {AppOpenEvent::Paid, {4000, "USD", AdValue::Estimated}}});
        PlayAdvert(sdk->Showing, "Welcome back!", BREAK_SECONDS, [report](bool) { report({{AppOpenEvent::Closed}}); });
    }

private:
    Ref<DesktopAppOpenAds> sdk;
    std::string adUnitId;
    std::function<void(const AppOpenReport&)> listener;
    bool used = false;
};

DesktopAppOpenAds::DesktopAppOpenAds()
{
    Engine::Get().PauseChanged.Add(this, [this](bool paused) {
        // Pauses while a panel covers the game are not passed on, so a test advert doesn't look
        // like the player leaving the app.
        if (listener && !StandInPanel::CoversTheGame())
            LaterOffThread(
                [listener = listener, paused] { listener(paused ? AppState::Background : AppState::Foreground); });
    });
}

void DesktopAppOpenAds::Load(const std::string& adUnitId, LoadCallback done)
{
    // The advert is created at once, but handed over only after `LOAD_SECONDS`. `Fail` and
    // `Cancel` both give a null advert and the no-fill text; `Silent` never calls `done`.
    if (Loading == Outcome::Normal)
        LaterOffThread([done, advert = std::make_shared<Advert>(*this, adUnitId)] { done(advert, {}); }, LOAD_SECONDS);
    else if (Loading != Outcome::Silent)
        LaterOffThread([done] { done(nullptr, NO_FILL.Description); });
}

Promise<> DesktopAdConsent::GatherConsent()
{
    return Schedule::Frames(1);
}

void DesktopAdConsent::ShowPrivacyOptionsForm()
{
    // Each answer replaces the previous one, so a player who allowed personal adverts can take
    // that back here.
    StandInPanel::Ask({"Advert privacy", "May adverts be chosen to match your interests?", "Allow", "No, thanks"},
                      Owner(this).Bind([this](bool allowed) { personalAdverts = allowed; }));
}

}
