/*
 * Presents one skin and reports how the player chooses to get it. SetItem fills in the texts and
 * gives each button present its payment type, which goes to the caller's callback on a click.
 * Pressing and releasing the card is reported separately through the listener, for previews.
 */
#include "hud/windows/CustomizeItemView.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/scene/Tweens.h"
#include "hud/Rewards.h"
#include "ui/controls/Buttons.h"
#include "ui/text/TextWidgets.h"

namespace tillwave
{

namespace
{

const RegisterComponents<CustomizeItemView, CustomizeButtonGroup> registered;

}

void CustomizeItemView::Describe(Fields<CustomizeItemView>& fields)
{
    fields.Add("icon", &CustomizeItemView::icon);
    fields.Add("zoomIcon", &CustomizeItemView::zoomIcon);
    fields.Add("description", &CustomizeItemView::description);
    fields.Add("doesntUpdateDescription", &CustomizeItemView::doesntUpdateDescription);
    fields.Add("valueRatio", &CustomizeItemView::valueRatio);
    fields.Add("incomeValue", &CustomizeItemView::incomeValue);
    fields.Add("selectFree", &CustomizeItemView::selectFree);
    fields.Add("selectMoney2", &CustomizeItemView::selectMoney2);
    fields.Add("selectAdvert", &CustomizeItemView::selectAdvert);
}

// The ad point has to be stored before UpdateAdsState runs at the end, which reads it. The gem
// amount is only a caption here; nothing is charged.
void CustomizeItemView::SetItem(Asset<Sprite> picture, std::string text, std::string effect, int unlockValue,
                                int skinAdPoint, const std::function<void(CustomizeSelectType)>& onSelect)
{
    adPoint = skinAdPoint;
    icon->SetSprite(std::move(picture));
    if (!doesntUpdateDescription)
        description->SetText(std::move(text));
    valueRatio->Set(std::move(effect));

    // A card may lack any of the three buttons. Each handler copies `onSelect`, so it outlives the
    // caller's reference.
    const auto bind = [&](const Ref<ButtonText>& button, CustomizeSelectType type) {
        if (button)
            button->SetOnClick(this, [onSelect, type] { onSelect(type); });
    };
    bind(selectFree, CustomizeSelectType::Free);
    bind(selectMoney2, CustomizeSelectType::Money2);
    bind(selectAdvert, CustomizeSelectType::Advert);
    if (selectMoney2)
        selectMoney2->SetText(std::to_string(unlockValue));
    UpdateAdsState();
}

void CustomizeItemView::SetIncome(int income)
{
    if (incomeValue)
        incomeValue->SetText("$" + std::to_string(income));
}

// Sets the lock both ways, so it can be repeated whenever advert availability changes.
void CustomizeItemView::UpdateAdsState()
{
    if (selectAdvert)
        selectAdvert->SetLock(!Rewards::IsAdReady(adPoint));
}

// The listener hears the press even when the zoom icon is hidden; only the animation depends on
// the icon.
void CustomizeItemView::OnPointerDown(const PointerEvent&)
{
    if (onHold)
        onHold(true);
    if (!UsingZoom())
        return;
    // A press during an earlier punch finds the icon at an in-between size, so the scale is
    // restored before the new one starts.
    zoomIcon->SetLocalScale(1);
    punch.Replace(Tweens::PunchScale(*zoomIcon, Vec3(0.25f), 0.25f));
}

void CustomizeItemView::OnPointerUp(const PointerEvent&)
{
    if (onHold)
        onHold(false);
}

void CustomizeButtonGroup::Describe(Fields<CustomizeButtonGroup>& fields)
{
    fields.Add("type", &CustomizeButtonGroup::Type);
    fields.Add("buttons", &CustomizeButtonGroup::Buttons);
}

}
