/*
 * Shows a character's needs in two ways: each need passed to `Show` runs its own timed cycle, and
 * one permanent need can take over the bubble. The cycles keep running during a permanent showing
 * but leave the icons alone, and they end once their need is no longer in `currentBubbleTypes`.
 * The permanent need is not entered in that list.
 */
#include "gameplay/characters/BotBubble.h"

#include "engine/animation/Animator.h"
#include "engine/async/Schedule.h"
#include "engine/base/Random.h"
#include "foundation/Collections.h"
#include "foundation/Util.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<BotBubble> registered;

/// Of the gauge, in a second.
constexpr float FILL_RATE = 2;

}

float BotBubble::GetRandomWaitDuration()
{
    return Random::Range(1.f, 5.f);
}

void BotBubble::Describe(Fields<BotBubble>& fields)
{
    fields.Add("poopBubble", &BotBubble::poopBubble);
    fields.Add("needWaterBubble", &BotBubble::needWaterBubble);
    fields.Add("hungryBubble", &BotBubble::hungryBubble);
    fields.Add("warmBubble", &BotBubble::warmBubble);
    fields.Add("poopEffect", &BotBubble::poopEffect);
}

void BotBubble::OnCreated()
{
    HideIcons();
    SetActive(false);
}

void BotBubble::OnLateUpdate()
{
    // Set anew each frame, since a turning parent would otherwise turn the bubble with it.
    GetObject().SetRotation(Euler(STATIC_ROTATION));
    if (const auto icon = Icon(permanentBubbleType))
    {
        // At a rate of 2 a frame of 0.1 s adds 0.2, so the gauge is full after half a second and
        // then stays at 1.
        bubbleFillProgress = Clamp01(bubbleFillProgress + FILL_RATE * Time::Delta());
        icon->SetFloat("load", bubbleFillProgress);
    }
}

void BotBubble::Show(BubbleType type)
{
    if (type == BubbleType::None)
        return;
    Appear();
    Utils::AddOnce(currentBubbleTypes, type);
    RunCycle(type);
}

void BotBubble::Hide(BubbleType type)
{
    std::erase(currentBubbleTypes, type);
    SetActiveBubble(false, type);
    if (currentBubbleTypes.empty())
        SetActive(false);
}

void BotBubble::PermanentShow(BubbleType type)
{
    if (type == BubbleType::None)
        return;
    // A cycle may have its icon on at this moment, and once a permanent type is set the cycle no
    // longer switches it off.
    HideIcons();
    permanentBubbleType = type;
    bubbleFillProgress = 0;
    Appear();
    SetActiveBubble(true, type);
}

void BotBubble::PermanentHide(BubbleType type)
{
    // Cleared before `Hide`, which stops the gauge and gives the icons back to the cycles. The
    // bubble itself stays active while other needs are listed.
    permanentBubbleType = BubbleType::None;
    Hide(type);
}

bool BotBubble::IsCurrent(BubbleType type) const
{
    return std::ranges::find(currentBubbleTypes, type) != currentBubbleTypes.end();
}

Ref<Animator> BotBubble::Icon(BubbleType type) const
{
    switch (type)
    {
    case BubbleType::Poop: return poopBubble;
    case BubbleType::NeedWater: return needWaterBubble;
    case BubbleType::Hunger: return hungryBubble;
    case BubbleType::Warm: return warmBubble;
    default: return nullptr;
    }
}

void BotBubble::Appear()
{
    GetObject().SetRotation(Euler(STATIC_ROTATION));
    SetActive(true);
}

void BotBubble::RunCycle(BubbleType type)
{
    // The cycle leaves an icon alone while that is shown steadily.
    const auto flash = [this, type](bool shown) {
        if (permanentBubbleType == BubbleType::None)
            SetActiveBubble(shown, type);
    };
    Schedule::After(this, GetRandomWaitDuration(), [this, type, flash] {
        // `Hide` does not cancel the timer; the cycle ends here or after the showing, when it
        // finds its need gone.
        if (!IsCurrent(type))
            return;
        // With two needs listed neither icon is shown, yet both cycles go on, so the one that
        // remains appears again later. A round takes 4 to 8 seconds: a wait of 1 to 5, then 3 of
        // showing.
        flash(currentBubbleTypes.size() == 1);
        Schedule::After(this, SHOW_DURATION, [this, type, flash] {
            flash(false);
            if (IsCurrent(type))
                RunCycle(type);
        });
    });
}

void BotBubble::HideIcons()
{
    for (const BubbleType type : {BubbleType::Poop, BubbleType::NeedWater, BubbleType::Hunger, BubbleType::Warm})
        SetActiveBubble(false, type);
}

void BotBubble::SetActiveBubble(bool shown, BubbleType type)
{
    if (const auto icon = Icon(type))
    {
        icon->SetActive(shown);
        // Emptied on each change; only a permanent need has its gauge filled afterwards.
        icon->SetFloat("load", 0);
    }
    if (type == BubbleType::Poop)
        Util::SetActive(poopEffect, shown);
}

}
