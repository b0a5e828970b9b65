/*
 * Runs one offer's icon: its time text, its alarm mark, its clicks and the drops that fly into it.
 * SetData binds the offer and brings the icon up to date, and OnTimer repeats that on later ticks.
 * A panel calls OnAdd and OnRemove as the icon joins and leaves, and these tell both the offer and
 * the listeners of OffersController. ShowDrop plays on a temporary copy while the icon itself is
 * made transparent.
 */
#include "hud/offers/OfferIcon.h"

#include "core/Game.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/scene/Tweens.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "hud/HUDController.h"
#include "hud/offers/IconsGroups.h"
#include "hud/offers/OffersController.h"
#include "hud/offers/OffersPanel.h"
#include "ui/controls/BasicButton.h"
#include "ui/items/DropController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<OfferIcon, EventIcon, SoftUpdateIcon> registered;

constexpr float DROP_INTERVAL = 0.1f;
constexpr float SHAKE_STEP_TIME = 0.05f;

}

void OfferIconBase::Describe(Fields<OfferIconBase>& fields)
{
    fields.Add("button", &OfferIconBase::button);
    fields.Add("image", &OfferIconBase::image);
    fields.Add("timeText", &OfferIconBase::timeText);
    fields.Add("alarmPanel", &OfferIconBase::alarmPanel);
    fields.Add("dropPrefab", &OfferIconBase::dropPrefab);
    fields.Add("copyPrefab", &OfferIconBase::copyPrefab);
    fields.Add("canvasGroup", &OfferIconBase::canvasGroup);
    fields.Add("dropStart", &OfferIconBase::dropStart);
}

void OfferIconBase::SetData(IOfferData& offer)
{
    data = offer;
    OnTimer();
    if (button)
        button->OnClick().Add(this, [this] { OnClick(); });
}

void OfferIconBase::OnTimer()
{
    if (!data)
        return;
    if (timeText)
        timeText->SetText(data->TimeLeftString());
    UpdateAlarm();
}

void OfferIconBase::UpdateAlarm()
{
    Util::SetActive(alarmPanel, NeedShowAlarm());
}

// The offer opens directly unless three things hold: the panel's group is an ActionsGroup, the
// offer says it IsGroup, and ActionsGroup has more than one icon.
void OfferIconBase::OnClick()
{
    if (!panel || !data)
        return;
    const Ref<ActionsGroup> group = panel->Group().As<ActionsGroup>();
    if (group && data->IsGroup() && ActionsGroup::GetOfferIcons().size() > 1)
        group->OnClick(this);
    else
        OffersController::OnIconClick(data, true);
}

// OffersPanel::Add calls this before it lists the icon, so a listener of the add signal cannot
// find the icon through the panel yet.
void OfferIconBase::OnAdd(OffersPanel& newPanel)
{
    panel = newPanel;
    if (data)
    {
        OffersController::TriggerEventOnAdd(*data);
        data->OnAdd();
    }
    AddListeners();
}

void OfferIconBase::OnRemove()
{
    if (!data)
        return;
    OffersController::TriggerEventOnRemove(*data);
    data->OnRemove();
}

Promise<> OfferIconBase::ShowDrop(int count, DropSetup initAction)
{
    std::vector<Promise<>> drops;
    // Starts are DROP_INTERVAL apart: three drops leave after 0, 0.1 and 0.2 seconds. Each lambda
    // holds its own initAction, as it runs after this call has returned.
    for (int i = 0; dropPrefab && i < count; ++i)
        drops.push_back(
            Utils::Wait(i * DROP_INTERVAL).Then(this, [this, initAction] { return CreateAndShowDrop(initAction); }));
    return WhenAll(drops);
}

Promise<> OfferIconBase::CreateAndShowDrop(const DropSetup& initAction)
{
    // Tested for each drop, since the game's state can change during the wait.
    if (!Game::IsLoaded().Value())
        return Promise<>::Resolved();

    // The panel may clip the icon or lie under a window, so a stand-in on the top layer takes the hit.
    HUDController& hud = Game::HUD();
    const Ref<OfferIconBase> copy = copyPrefab->Instantiate<OfferIconBase>(&hud.HudTopLayer());
    copy->GetObject().SetPosition(Position());
    if (data)
        copy->SetData(*data);
    if (image && copy->image)
        copy->image->SetSprite(image->GetSprite());
    if (canvasGroup)
        canvasGroup->Alpha = 0;

    Object& drop = dropPrefab->Instantiate(&copy->GetObject());
    if (initAction)
        initAction(drop);

    const Promise<> flight = hud.DropController()->DropClip(drop, dropStart, copy->Position(), false);
    // The caller gets the flight alone, without the shake that follows. The cleanup holds its own
    // Ref to the canvas group, as this icon may be gone by then.
    flight.Then(copy, [copy] { return copy->ShakeAnimation(); }).Finally([copy, group = canvasGroup] {
        if (group)
            group->Alpha = 1;
        if (copy)
            copy->GetObject().Destroy();
    });
    return flight;
}

Promise<> OfferIconBase::ShakeAnimation()
{
    shakeTween.Replace(Tween::Sequence(GetObject()));
    // Four steps of 0.05 seconds make a shake of 0.2 seconds; the last one brings the scale back
    // to 1.
    for (const Vec3 scale : {Vec3(0.95f, 1.01f, 1), Vec3(1.05f, 0.9f, 1), Vec3(0.95f, 1.01f, 1), Vec3(1)})
        shakeTween.Append(Tweens::Scale(GetObject(), scale, SHAKE_STEP_TIME));
    return shakeTween.ToPromise();
}

void SoftUpdateIcon::SetData(IOfferData& offer)
{
    // The base call runs OnTimer, which is empty here, so the text and the alarm are set below,
    // and no later tick overwrites them.
    OfferIconBase::SetData(offer);
    if (timeText)
        timeText->SetText(Utils::Localize("update_icon"));
    UpdateAlarm();
}

std::vector<Ref<OfferIconBase>> SortedByOffer(std::vector<Ref<OfferIconBase>> icons)
{
    // The sort is stable, so offers with equal indexes keep their places when a panel sorts again.
    std::ranges::stable_sort(
        icons, {}, [](const Ref<OfferIconBase>& icon) { return icon && icon->Data() ? icon->Data()->SortIndex() : 0; });
    return icons;
}

}
