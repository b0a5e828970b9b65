#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Tween.h"
#include "engine/canvas/UiRect.h"

#include <optional>

/// Views of an item with a count. An empty icon path stands for the item's own icon.
namespace tillwave
{

class Image;
struct Item;
struct ItemCount;
class Label;
class Sprite;

enum class ItemCountStyle
{
    COMMON,
    X,
    PLUS,
    SLASH,
    INFINITY_SIGN,
    X_ON_TAPE
};

std::vector<std::string_view> EnumNames(ItemCountStyle);

class ItemCountView : public UiComponent
{
public:
    static void Describe(Fields<ItemCountView>& fields);

    const Item* GetItem() const { return item; }
    virtual Promise<Asset<Sprite>> SetItem(const Item* value, const std::string& iconPath = {});
    void SetItemWithoutImage(const Item* value) { item = value; }
    void RemoveReplaceIcon() { replaceIconPath.clear(); }

    int Count() const { return amount; }
    virtual void SetCount(int value);

    /// The number after the slash.
    int Count2() const { return amount2; }
    void SetCount2(int value);

    ItemCount GetItemCount() const;

    /// Nothing, or a count without an item, blanks the view.
    virtual Promise<Asset<Sprite>> SetItemCount(std::optional<ItemCount> itemCount, const std::string& iconPath = {});

    std::string GetCountText() const;
    virtual void UpdateItemCount();
    virtual void UpdateCountVisibility();
    void ForceCountRebuildLayout();

    /// Counts from one number to the other, bouncing at each change.
    virtual Tween SetCountAnimation(int start, int end, float time);

    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    Tween SetAlphaAnimation(float to, float time, std::optional<float> changeStart = {});

    /// Of the count alone.
    void SetAlphaText(float value, bool instant);

    ItemCountStyle CountStyle = ItemCountStyle::COMMON;
    bool HideIfNull = false;
    bool NoCountIfOne = false;

protected:
    int amount = 0;

private:
    void Blank();
    void Bounce();

    Ref<Image> icon;
    Ref<Label> count;

    /// A stand-in from the template, destroyed once an item is set.
    Ref<Object> extra;

    const Item* item = nullptr;
    int amount2 = 0;
    std::string replaceIconPath;
    std::string shownIconKey;
    bool countWritten = false;
    float alpha = 1;
    Tween textFade;
    Tween bounce;
};

/// Shows the count of special items on a coloured tape instead: green for boosts, pink for money.
class ItemCountViewWithTape : public ItemCountView
{
public:
    static void Describe(Fields<ItemCountViewWithTape>& fields);

    Promise<Asset<Sprite>> SetItemCount(std::optional<ItemCount> itemCount, const std::string& iconPath = {}) override;
    void UpdateItemCount() override;
    Tween SetCountAnimation(int start, int end, float time) override;
    Tween SetCountAnimationGreen(int start, int end, float time);
    Tween SetCountAnimationPink(int start, int end, float time);

    void UpdateTape();
    void ShowGreenTape();
    void HideGreenTape();
    void ShowPinkTape();
    void HidePinkTape();

private:
    std::string DurationText(std::int64_t seconds) const;

    bool specialIconForMoney = false;
    bool needInfinityOnGreenTape = false;
    Ref<Object> greenTape;
    Ref<Object> greenTapeBack;
    Ref<Label> greenTapeText;
    Ref<Object> pinkTape;
    Ref<Object> pinkTapeBack;
    Ref<Label> pinkTapeText;
};

class ItemCountViewWithName : public ItemCountView
{
public:
    static void Describe(Fields<ItemCountViewWithName>& fields);

    Promise<Asset<Sprite>> SetItem(const Item* value, const std::string& iconPath = {}) override;

    const Ref<Label>& ItemName() const { return itemName; }
    void DisableItemName();

private:
    Ref<Label> itemName;
};

/// An item's icon with its description.
class ItemDecriptionView : public UiComponent
{
public:
    static void Describe(Fields<ItemDecriptionView>& fields);

    const Item* GetItem() const { return item; }
    virtual Promise<Asset<Sprite>> SetItem(const Item* value, const std::string& iconPath = {});

    bool HideIfNull = false;

private:
    Promise<Asset<Sprite>> LoadIcon(const std::string& iconPath);

    Ref<Image> icon;
    Ref<Label> description;
    const Item* item = nullptr;
};

/// Fills the view beside it with the item and count that its template gives.
class ItemCountLoadUtil : public Component
{
public:
    static void Describe(Fields<ItemCountLoadUtil>& fields);

private:
    void OnCreated() override;

    int id = 0;
    int count = 0;
};

/// Picks the ribbon behind an item's count.
class ItemTapeSelector : public Component
{
public:
    static void Describe(Fields<ItemTapeSelector>& fields);

    /// With `setVisibility`, a single plain item has no ribbon.
    void Set(const ItemCount& itemCount, bool setVisibility);
    Ref<Image> GetImage() const;

private:
    Asset<Sprite> moneyTape;
    Asset<Sprite> itemsTape;
    Ref<Image> image;
};

}
