/*
 * Shows an item's icon with its count, and in variants a coloured tape, a name or a description.
 * `SetItemCount` is the usual entry: it settles the icon path, passes the item to `SetItem` and
 * then the number to `SetCount`. `SetCount` rewrites the text through `UpdateItemCount`, which
 * also decides whether the count is visible. The last icon key and a written flag are kept, so
 * repeating the same values neither reloads nor rewrites. The tape variant follows each rewrite
 * and moves the number from the plain label to a tape.
 */
#include "ui/items/ItemCountView.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/TextFormatting.h"
#include "foundation/Util.h"
#include "player/static/Item.h"
#include "ui/controls/BasicButton.h"
#include "ui/items/IconPlacer.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<ItemCountView, ItemCountViewWithTape, ItemCountViewWithName, ItemDecriptionView,
                         ItemCountLoadUtil, ItemTapeSelector>
    registered;

using SpritePromise = Promise<Asset<Sprite>>;

constexpr const char* BASE_PATH = "img/";
constexpr const char* INFINITY_TEXT = "∞";

/// Seconds for a fade from opaque to transparent.
constexpr float TEXT_ALPHA_TIME = 0.25f;
// The first count that gets the larger money icon: 999 still shows the small one.
constexpr int LARGE_MONEY_PILE = 1000;

// An empty replacement means the item's own icon. Both "coin" and "img/coin" lead to "img/coin",
// so callers may leave out the folder.
std::string IconKey(const Item& item, const std::string& replacement)
{
    if (replacement.empty())
        return item.IconPath();
    return replacement.starts_with(BASE_PATH) ? replacement : BASE_PATH + replacement;
}

// Counts in fractions; callers round the value or, for durations, use it as it is.
Tween CountUp(Owner owner, int start, int end, float time, std::function<void(double)> show)
{
    return Tween::Between<double>(std::move(owner), start, end, time, std::move(show));
}

}

std::vector<std::string_view> EnumNames(ItemCountStyle)
{
    return {"COMMON", "X", "PLUS", "SLASH", "INFINITY", "X_ON_TAPE"};
}

void ItemCountView::Describe(Fields<ItemCountView>& fields)
{
    fields.Add("countStyle", &ItemCountView::CountStyle);
    fields.Add("icon", &ItemCountView::icon);
    fields.Add("count", &ItemCountView::count);
    fields.Add("hideIfNull", &ItemCountView::HideIfNull);
    fields.Add("noCountIfOne", &ItemCountView::NoCountIfOne);
    fields.Add("extra", &ItemCountView::extra);
}

SpritePromise ItemCountView::SetItem(const Item* value, const std::string& iconPath)
{
    // Goes away with the first call, even one that sets no item.
    if (extra)
        extra->Destroy();
    // The path is taken only when the item changes. To give the same item another icon,
    // `replaceIconPath` must be set beforehand, as `SetItemCount` does.
    if (std::exchange(item, value) != value)
        replaceIconPath = iconPath;
    if (!item && HideIfNull)
        Util::SetActive(icon, false);
    if (!item || !icon)
    {
        // Forgetting the key makes the same item load its icon again after the view was empty.
        shownIconKey.clear();
        return SpritePromise::Resolved(nullptr);
    }

    icon->SetActive(true);
    icon->SetEnabled(true);
    const std::string key = IconKey(*item, replaceIconPath);
    // The key is stored before loading starts, so a second call with the same icon does not start
    // a second load.
    if (std::exchange(shownIconKey, key) == key)
        return SpritePromise::Resolved(icon->GetSprite());
    return IconPlacer::LoadFromAssets(icon, key, true, true, true).Finally(this, [this] { UpdateCountVisibility(); });
}

SpritePromise ItemCountView::SetItemCount(std::optional<ItemCount> itemCount, const std::string& iconPath)
{
    // A missing count and a count without an item are treated alike and empty the view.
    const ItemCount shown = itemCount && itemCount->Item() ? itemCount->CheckAlternatives() : ItemCount();
    if (!shown.Item())
    {
        Blank();
        return SetItem(nullptr);
    }
    // A path from the caller wins over the one that comes with the count.
    replaceIconPath = iconPath.empty() ? shown.ReplaceIconPath : iconPath;
    const SpritePromise loading = SetItem(shown.Item(), replaceIconPath);
    // Comes after `SetItem`, because visibility and tapes are worked out from the current item.
    SetCount(shown.Count);
    return loading;
}

void ItemCountView::Blank()
{
    replaceIconPath.clear();
    // Makes the next `SetCount` write its text even if the number is unchanged: after 5, blank and
    // 5 again, the label would otherwise stay empty.
    countWritten = false;
    if (count)
        HideIfNull ? count->SetActive(false) : count->SetText({});
    if (icon && !HideIfNull)
    {
        // Without a sprite it would be a plain square.
        icon->SetSprite(nullptr);
        icon->SetEnabled(false);
    }
}

ItemCount ItemCountView::GetItemCount() const
{
    return {item, amount, replaceIconPath};
}

void ItemCountView::SetCount(int value)
{
    // The new number is stored in any case; only the rewriting is skipped when it is already on
    // the label.
    if (std::exchange(amount, value) != value || !countWritten)
        UpdateItemCount();
}

void ItemCountView::SetCount2(int value)
{
    if (std::exchange(amount2, value) != value || !countWritten)
        UpdateItemCount();
}

// For an amount of 3 and a second amount of 10: x3 for both X styles, +3, 3/10, the infinity sign
// whatever the amount, and plain 3 otherwise.
std::string ItemCountView::GetCountText() const
{
    switch (CountStyle)
    {
    case ItemCountStyle::X:
    case ItemCountStyle::X_ON_TAPE: return fmt::format("x{}", amount);
    case ItemCountStyle::PLUS: return fmt::format("+{}", amount);
    case ItemCountStyle::SLASH: return fmt::format("{}/{}", amount, amount2);
    case ItemCountStyle::INFINITY_SIGN: return INFINITY_TEXT;
    default: return std::to_string(amount);
    }
}

void ItemCountView::UpdateItemCount()
{
    if (count)
    {
        countWritten = true;
        count->SetText(GetCountText());
        ForceCountRebuildLayout();
    }
    UpdateCountVisibility();
}

void ItemCountView::UpdateCountVisibility()
{
    // With `NoCountIfOne` the counts 0 and 1 are hidden and 2 is shown. With `HideIfNull` an empty
    // view shows no count at all.
    Util::SetActive(count, (amount > 1 || !NoCountIfOne) && (item || !HideIfNull));
}

void ItemCountView::ForceCountRebuildLayout()
{
    // A new text may have another width, so the parent has to lay out its children again.
    if (const Ref<UiRect> parent = count ? count->GetRect().ParentRect() : nullptr)
        Layout::Rebuild(parent->GetObject());
}

// Shows `start` at once and returns a tween that counts on from there.
Tween ItemCountView::SetCountAnimation(int start, int end, float time)
{
    amount = start;
    UpdateItemCount();
    return CountUp(this, start, end, time, [this](double value) {
        // Must be tested before `SetCount`, which makes the two equal. From 0 to 3, a value of 0.4
        // changes nothing, while 0.6 rounds to 1 and bounces.
        if (RoundToInt(value) != amount)
            Bounce();
        SetCount(RoundToInt(value));
    });
}

void ItemCountView::Bounce()
{
    // A running bounce is not restarted: its current scale would be taken for the resting one, and
    // the label would grow with quick changes.
    if (!count || bounce.IsActive())
        return;
    Object& label = count->GetObject();
    bounce = ScaleThrough(label, label.LocalScale(), {Vec2(1.1f), Vec2(1)}, 0.1f).SetEase(Ease::InOutQuad);
}

void ItemCountView::SetAlpha(float value)
{
    // Remembered as the starting point of the next `SetAlphaAnimation` that is given none.
    alpha = value;
    if (count)
        count->SetAlpha(value);
    if (icon)
        icon->SetAlpha(value);
}

Tween ItemCountView::SetAlphaAnimation(float to, float time, std::optional<float> changeStart)
{
    return Tween::To<float>(
        this, [this, changeStart] { return changeStart.value_or(alpha); }, [this](float value) { SetAlpha(value); }, to,
        time);
}

void ItemCountView::SetAlphaText(float value, bool instant)
{
    if (!count || count->Alpha() == value)
        return;
    // Otherwise the old fade would go on changing the alpha against the new one.
    textFade.Kill();
    if (instant)
        count->SetAlpha(value);
    else
        textFade = Tweens::Fade(*count, value, std::abs(value - count->Alpha()) * TEXT_ALPHA_TIME);
}

void ItemCountViewWithTape::Describe(Fields<ItemCountViewWithTape>& fields)
{
    fields.Inherit<ItemCountView>();
    fields.Add("specialIconForMoney", &ItemCountViewWithTape::specialIconForMoney);
    fields.Add("needInfinityOnGreenTape", &ItemCountViewWithTape::needInfinityOnGreenTape);
    fields.Add("greenTape", &ItemCountViewWithTape::greenTape);
    fields.Add("greenTapeBack", &ItemCountViewWithTape::greenTapeBack);
    fields.Add("greenTapeText", &ItemCountViewWithTape::greenTapeText);
    fields.Add("pinkTape", &ItemCountViewWithTape::pinkTape);
    fields.Add("pinkTapeBack", &ItemCountViewWithTape::pinkTapeBack);
    fields.Add("pinkTapeText", &ItemCountViewWithTape::pinkTapeText);
}

SpritePromise ItemCountViewWithTape::SetItemCount(std::optional<ItemCount> itemCount, const std::string& iconPath)
{
    // Only money in a view with `specialIconForMoney` gets a pile icon, and this overrides the
    // caller's path.
    const bool isPile = specialIconForMoney && itemCount && itemCount->Item() && itemCount->Item()->IsMoney1();
    const SpritePromise loading = ItemCountView::SetItemCount(
        itemCount,
        isPile ? fmt::format("icons/icon_Money1_{}", itemCount->Count < LARGE_MONEY_PILE ? 1 : 2) : iconPath);

    // Another item with the same count leaves the count alone, but may need another tape.
    UpdateTape();
    return loading;
}

// Puts the tape in step with each rewritten count, wherever the change came from.
void ItemCountViewWithTape::UpdateItemCount()
{
    ItemCountView::UpdateItemCount();
    UpdateTape();
}

// At most one tape shows. Pink is for money in views with the special icon and rules out green.
// Green is for timed boosts whatever their count, or for the tape style while its count is to be
// seen.
void ItemCountViewWithTape::UpdateTape()
{
    if (!GetItem())
        return;
    const bool showsCount = !NoCountIfOne || amount > 1;
    const bool pink = specialIconForMoney && GetItem()->IsMoney1();
    const bool green =
        !pink && (GetItem()->IsEternalBoostAdd() || (showsCount && CountStyle == ItemCountStyle::X_ON_TAPE));
    green ? ShowGreenTape() : HideGreenTape();
    pink ? ShowPinkTape() : HidePinkTape();
    // The plain label is made transparent, not inactive, because `UpdateCountVisibility` switches
    // its activity on its own terms.
    SetAlphaText(green || pink ? 0 : 1, true);
}

std::string ItemCountViewWithTape::DurationText(std::int64_t seconds) const
{
    return (needInfinityOnGreenTape ? INFINITY_TEXT : "") + TextFormatting::GetCharNumericTime(seconds, false);
}

void ItemCountViewWithTape::ShowGreenTape()
{
    if (!GetItem())
        return;
    // A boost shows its length in time, taken from the item's value, in place of the count.
    if (greenTapeText)
        greenTapeText->SetText(GetItem()->IsEternalBoostAdd() ? DurationText(GetItem()->Value) : GetCountText());
    Util::SetActive(greenTape, true);
    Util::SetActive(greenTapeBack, true);
}

void ItemCountViewWithTape::HideGreenTape()
{
    Util::SetActive(greenTape, false);
    Util::SetActive(greenTapeBack, false);
}

void ItemCountViewWithTape::ShowPinkTape()
{
    if (pinkTapeText)
        pinkTapeText->SetText(std::to_string(amount));
    Util::SetActive(pinkTape, true);
    Util::SetActive(pinkTapeBack, true);
}

void ItemCountViewWithTape::HidePinkTape()
{
    Util::SetActive(pinkTape, false);
    Util::SetActive(pinkTapeBack, false);
}

// Animates the label that is in view, so it depends on the tapes chosen by the last update.
Tween ItemCountViewWithTape::SetCountAnimation(int start, int end, float time)
{
    // The green animation divides by `start`, so zero has to take another way.
    if (greenTape && greenTape->IsActiveSelf() && start != 0)
        return SetCountAnimationGreen(start, end, time);
    if (pinkTape && pinkTape->IsActiveSelf())
        return SetCountAnimationPink(start, end, time);
    return ItemCountView::SetCountAnimation(start, end, time);
}

Tween ItemCountViewWithTape::SetCountAnimationGreen(int start, int end, float time)
{
    return CountUp(this, start, end, time, [this, start](double value) {
        // Scales the duration by the share of the count: from 4, at 3, an item value of 3600
        // seconds shows as 2700.
        if (greenTapeText && GetItem() && start != 0)
            greenTapeText->SetText(DurationText(static_cast<std::int64_t>(value / start * GetItem()->Value)));
    });
}

Tween ItemCountViewWithTape::SetCountAnimationPink(int start, int end, float time)
{
    const auto show = [this](double value) {
        // Sets the amount directly instead of through `SetCount`, so the tape's text changes
        // without a bounce or a new choice of tape.
        amount = RoundToInt(value);
        if (pinkTapeText)
            pinkTapeText->SetText(std::to_string(amount));
    };
    // Shows the start before the tween takes its first step.
    show(start);
    return CountUp(this, start, end, time, show);
}

void ItemCountViewWithName::Describe(Fields<ItemCountViewWithName>& fields)
{
    fields.Inherit<ItemCountView>();
    fields.Add("itemName", &ItemCountViewWithName::itemName);
}

// Writes the name on each call, even for an unchanged item, so a text put there by someone else
// lasts only until the next one.
SpritePromise ItemCountViewWithName::SetItem(const Item* value, const std::string& iconPath)
{
    if (itemName)
        itemName->SetText(value ? value->Name() : "");
    return ItemCountView::SetItem(value, iconPath);
}

void ItemCountViewWithName::DisableItemName()
{
    Util::SetActive(itemName, false);
}

void ItemDecriptionView::Describe(Fields<ItemDecriptionView>& fields)
{
    fields.Add("icon", &ItemDecriptionView::icon);
    fields.Add("description", &ItemDecriptionView::description);
    fields.Add("hideIfNull", &ItemDecriptionView::HideIfNull);
}

SpritePromise ItemDecriptionView::SetItem(const Item* value, const std::string& iconPath)
{
    const bool changed = std::exchange(item, value) != value;
    description->SetText(item ? item->Description() : "");
    // Having an item turns the icon back on; lacking one turns it off only with `HideIfNull`.
    if (item || HideIfNull)
        Util::SetActive(icon, item != nullptr);
    if (!item || !icon)
        return SpritePromise::Resolved(nullptr);
    // Only a change of item loads. A new path for the same item is not looked at.
    return changed ? LoadIcon(iconPath) : SpritePromise::Resolved(icon->GetSprite());
}

SpritePromise ItemDecriptionView::LoadIcon(const std::string& iconPath)
{
    // Read before the load, which sets the alpha to 0 at once and to 1 or 0 at the end. An icon at
    // 0.5 is put back to 0.5 afterwards.
    const float alpha = icon->Alpha();
    return IconPlacer::LoadFromAssets(icon, IconKey(*item, iconPath)).Finally(icon, [image = icon, alpha] {
        image->SetAlpha(alpha);
    });
}

void ItemCountLoadUtil::Describe(Fields<ItemCountLoadUtil>& fields)
{
    fields.Add("id", &ItemCountLoadUtil::id);
    fields.Add("count", &ItemCountLoadUtil::count);
}

void ItemCountLoadUtil::OnCreated()
{
    // Needs a count view on the same object, and fills it from the stored id and count as soon as
    // it is created.
    Get<ItemCountView>()->SetItemCount(ItemCount(id, count));
}

void ItemTapeSelector::Describe(Fields<ItemTapeSelector>& fields)
{
    fields.Add("moneyTape", &ItemTapeSelector::moneyTape);
    fields.Add("itemsTape", &ItemTapeSelector::itemsTape);
    fields.Add("image", &ItemTapeSelector::image);
}

void ItemTapeSelector::Set(const ItemCount& itemCount, bool setVisibility)
{
    const Item* item = itemCount.Item();
    // Without an item the tape for ordinary items is used.
    GetImage()->SetSprite(item && item->IsMoney1() ? moneyTape : itemsTape);
    // A single item still shows its tape if it has a value: a count of 1 with a value of 3600 is
    // visible, with 0 it is not.
    if (setVisibility)
        SetActive(itemCount.Count > 1 || (item && item->Value != 0));
}

Ref<Image> ItemTapeSelector::GetImage() const
{
    // Falls back to the image on its own object when none was assigned.
    return image ? image : Get<Image>();
}

}
