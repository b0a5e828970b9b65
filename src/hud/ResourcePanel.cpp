/*
 * Shows one currency's count, which arrives from the player's items through a reactive property
 * that the subclass chooses by Currency. Creation hooks up the counter; start hooks up the bank
 * button and the advert mark. Windows can borrow the panel: they may replace its click, switch its
 * button off, play its entrance, or lift it over themselves and put it back.
 */
#include "hud/ResourcePanel.h"

#include "core/Game.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "engine/scene/Tweens.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/Util.h"
#include "hud/Rewards.h"
#include "hud/windows/BankWindow.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/ads/UserAdType.h"
#include "player/static/StaticData.h"
#include "ui/controls/BasicButton.h"

namespace tillwave
{

namespace
{

const RegisterComponents<Money1Panel, Money2Panel> registered;

constexpr int ORDER_OVER_WINDOWS = 200;

}

void ResourcePanel::Describe(Fields<ResourcePanel>& fields)
{
    fields.Add("amount", &ResourcePanel::amount);
    fields.Add("btnAdd", &ResourcePanel::btnAdd);
    fields.Add("icon", &ResourcePanel::icon);
    fields.Add("adNotify", &ResourcePanel::adNotify);
    fields.Add("iconScaleMax", &ResourcePanel::iconScaleMax);
    fields.Add("iconScaleMin", &ResourcePanel::iconScaleMin);
    fields.Add("iconScaleTime", &ResourcePanel::iconScaleTime);
}

void ResourcePanel::OnCreated()
{
    // An item without a counter leaves the panel with no updates of its own.
    if (const Reactive<int>* counter = Game::User().Items().GetReactiveProperty(Currency()))
        counter->Subscribe(this, [this](int count) { SetAmount(count, true); });
}

void ResourcePanel::OnStarted()
{
    SetupButtonClicks([this] {
        BankWindow::Of();
        UpdateAd();
    });
    // Either event can change whether the advert is ready, so both refresh the mark.
    EventController::AddListener<GameEvents::UserAdsUpdated>(this, [this] { UpdateAd(); });
    EventController::AddListener<GameEvents::UserAdsWatchStatusUpdate>(this, [this] { UpdateAd(); });
    UpdateAd();
}

void ResourcePanel::SetAmount(int count, bool anim)
{
    amount->SetText(std::to_string(count));
    // The first count has nothing to compare with and gives no pulse. After that 100 to 150 pulses
    // and 150 to 120 does not, and a pulse still running is not restarted. With the default fields
    // it takes 0.125 up to 1.2, 0.25 down to 0.8 and 0.125 back to 1.
    if (anim && lastCount && *lastCount < count && !iconBlinkTween.IsActive())
        iconBlinkTween = Tween::Sequence(this)
                             .Append(Tweens::Scale(*icon, iconScaleMax, iconScaleTime * 0.25f))
                             .Append(Tweens::Scale(*icon, iconScaleMin, iconScaleTime * 0.5f))
                             .Append(Tweens::Scale(*icon, 1, iconScaleTime * 0.25f));
    // Kept even without `anim`, so the next call compares with what is on display.
    lastCount = count;
}

void ResourcePanel::SetupButtonClicks(Action onClick)
{
    btnAdd->SetOnClick(this, std::move(onClick));
}

void ResourcePanel::SetButtonsNotClickable()
{
    // Goes further than disabling: the click action is dropped and the press animation is
    // destroyed, not paused.
    btnAdd->OnClick().Clear();
    btnAdd->SetEnabled(false);
    if (const auto pressAnimation = btnAdd->Get<ButtonInnerScaleAnim>())
        pressAnimation->DestroyComponent();
}

void ResourcePanel::UpdateAd()
{
    Util::SetActive(adNotify, Rewards::IsAdReady(UserAdType::AD_BANK_MONEY));
}

Tween ResourcePanel::AppearTween(float iconStart, float iconDuration, float btnStart, float btnDuration)
{
    // Replaces an entrance that is still running, so two do not drive the same scales.
    appearSeq.Replace(Tween::Sequence(this));
    // The object shrinks to 0 right away, not at `start`, so it stays unseen until its turn.
    // Insert places tweens by absolute time, so they may overlap: starts 0 and 0.2 with durations
    // of 0.3 end at 0.5.
    const auto grow = [this](Object& object, float start, float duration) {
        object.SetLocalScale(0);
        appearSeq.Insert(start, Tweens::Scale(object, 1, duration).SetEase(Ease::OutCubic));
    };
    grow(*icon, iconStart, iconDuration);
    if (btnAdd)
        grow(btnAdd->GetObject(), btnStart, btnDuration);
    return appearSeq;
}

void ResourcePanel::AddToWindow()
{
    // A canvas of its own lets the panel be sorted apart from the rest of the HUD.
    GetObject().GetOrAdd<Canvas>().SortAt(SortingLayer::Foreground, ORDER_OVER_WINDOWS);
}

void ResourcePanel::AddBackToHud()
{
    // Without that canvas the panel is sorted with its parent again. A call with no canvas does
    // nothing.
    if (const Ref<Canvas> canvas = Get<Canvas>())
        canvas->DestroyComponent();
}

const Item* Money1Panel::Currency() const
{
    return Game::Static().Items.Money1();
}

const Item* Money2Panel::Currency() const
{
    return Game::Static().Items.Money2();
}

}
