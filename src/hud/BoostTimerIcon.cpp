/*
 * Shows how much time a boost has left as a text and a ring, refreshed by a timer tick that starts
 * when the icon is created. The tick asks the virtual GetTimeLeft and FullTime, so a subclass can
 * change where the time comes from and keep the drawing. The plain icons read the current map,
 * while the premium visitor icon reads an offer handed to it through StartTimer.
 */
#include "hud/BoostTimerIcon.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/GameTime.h"
#include "foundation/TextFormatting.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "player/static/StaticData.h"

namespace tillwave
{

namespace
{

const RegisterComponents<BoostCleanerIcon, BoostSpeedupIcon, BoostPlumberIcon, BoostRobotIcon, BoostSnackEmployeeIcon,
                         BoostClimateEmployeeIcon, BoostPremiumVisitorIcon, BoostPremiumVisitorButton>
    registered;

}

void BoostTimerIcon::Describe(Fields<BoostTimerIcon>& fields)
{
    fields.Add("fill", &BoostTimerIcon::fill);
    fields.Add("timerText", &BoostTimerIcon::timerText);
}

void BoostTimerIcon::OnCreated()
{
    GameTime::Subscribe(this, [this] { OnTimer(); });
}

const Item* BoostTimerIcon::Boost() const
{
    return Game::Static().Items.Get(boostCode);
}

// Without a current map the time counts as zero, which hides the icon at the next tick.
std::int64_t BoostTimerIcon::GetTimeLeft() const
{
    const Ref<MapBase> map = Game::CurrentMap().Value();
    return map ? map->BoostTimeLeft(*Boost()) : 0;
}

int BoostTimerIcon::FullTime() const
{
    return Boost()->Value;
}

void BoostTimerIcon::OnTimer()
{
    const std::int64_t left = GetTimeLeft();
    // The same tick that hides the icon has to bring it back, so the subscription must keep
    // running while it is hidden.
    SetActive(left > 0);
    if (left <= 0)
        return;
    timerText->SetText(TextFormatting::GetCharNumericTime(left));
    // The cast keeps the division in floating point: 30 seconds left of 120 fill 0.25 of the ring,
    // where integers would give 0.
    fill->SetFillAmount(static_cast<float>(left) / FullTime());
}

void BoostPremiumVisitorIcon::Describe(Fields<BoostPremiumVisitorIcon>& fields)
{
    fields.Inherit<BoostTimerIcon>();
    fields.Add("button", &BoostPremiumVisitorIcon::button);
}

void BoostPremiumVisitorIcon::StartTimer(MapObjectBoostPremiumVisitor& visitorOffer)
{
    offer = visitorOffer;
    button->SetOnClick(offer, [&visitorOffer] { visitorOffer.OpenBoostWindow(); });
}

std::int64_t BoostPremiumVisitorIcon::GetTimeLeft() const
{
    return offer ? offer->TimeLeft() : 0;
}

int BoostPremiumVisitorIcon::FullTime() const
{
    return Boost()->LifeTime;
}

void BoostPremiumVisitorIcon::OnTimer()
{
    // The base must run first: it hides the icon through the overridden GetTimeLeft. After the
    // offer is dropped, the time stays at zero until StartTimer is called again.
    BoostTimerIcon::OnTimer();
    if (GetTimeLeft() <= 0)
        offer = nullptr;
}

}
