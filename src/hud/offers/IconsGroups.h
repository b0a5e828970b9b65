#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Template.h"

namespace tillwave
{

class BasicButton;
class Button;
class Label;
class OfferIconBase;
class Toggle;
class UiRect;

/// Holds the icons that an offer panel keeps out of its row. It shows only while it has some.
class IconsGroupBase : public Component
{
public:
    enum class Position
    {
        AlwaysTop,
        AlwaysBottom
    };

    static void Describe(Fields<IconsGroupBase>& fields);

    /// The active ones, in hierarchy order.
    std::vector<Ref<OfferIconBase>> Icons() const;
    int IconsCount() const { return static_cast<int>(Icons().size()); }

    virtual bool NeedShowAlarm() const = 0;
    void AddContent(Object& content);
    void UpdateVisual();

protected:
    void OnStarted() override;

    /// While the group is shown: when its icons may have changed, and once a second.
    virtual void OnIconsChanged() {}
    virtual void OnTimer() {}

    Ref<UiRect> panelContent;

private:
    void CheckAlarm();

    Ref<Object> alarmPanel;
    Position position = Position::AlwaysTop;
};

std::vector<std::string_view> EnumNames(IconsGroupBase::Position);

/// A strip that shows its first icon, and all of them while it is expanded.
class OffersGroup : public IconsGroupBase
{
public:
    static void Describe(Fields<OffersGroup>& fields);

    bool IsExpanded() const { return isExpanded; }

    /// With `force`, without the animation.
    void Collapse(bool force);
    void Expand(bool force);

    /// All but the first: those that the collapsed strip covers.
    std::vector<Ref<OfferIconBase>> HiddenIcons() const;
    std::vector<Ref<OfferIconBase>> GetSortedOfferIcons() const;
    void SortIcons();

    /// Tells of the alarms that the first icon covers.
    bool NeedShowAlarm() const override;

private:
    void OnStarted() override;
    void OnIconsChanged() override;
    void Slide(Vec2 leftSize, float rightScale, float width, bool force);

    Ref<UiRect> panelLeft;
    Ref<Object> panelRight;
    Ref<BasicButton> buttonLeft;
    Ref<BasicButton> buttonRight;
    float fadeDuration = 0.5f;

    bool isExpanded = false;
    Vec2 btnDefaultSize{0};
    Subscription clickOut;
    Tween slide;
};

/// One button, with the time of the offer that ends first, that opens the group screen.
class ActionsGroup : public IconsGroupBase
{
public:
    static void Describe(Fields<ActionsGroup>& fields);

    /// The icons of the HUD's right panel whose offers are pages of the group screen.
    static std::vector<Ref<OfferIconBase>> GetOfferIcons();
    static std::vector<Ref<OfferIconBase>> GetSortedOfferIcons();

    /// Opens the screen at that icon's page, or at the first.
    void OnClick(const Ref<OfferIconBase>& icon);

    bool NeedShowAlarm() const override;

private:
    void OnStarted() override;
    void OnTimer() override;

    Ref<Label> timer;
    Ref<BasicButton> button;
    Asset<Template> groupScreenPrefab;
};

/// Pages through the windows of several offers. It goes when the player closes one.
class ActionsGroupScreen : public Component
{
public:
    static void Describe(Fields<ActionsGroupScreen>& fields);

    void Init(const std::vector<Ref<OfferIconBase>>& icons, const Ref<OfferIconBase>& selectedIcon);

    /// Both wrap around.
    void Next() { TurnBy(1); }
    void Prev() { TurnBy(-1); }

    void ShowWindow();
    void CloseClick();

private:
    struct Page
    {
        Ref<OfferIconBase> Icon;
        Ref<Toggle> Indicator;
    };

    void OnStarted() override;
    void TurnBy(int step);
    void AdoptCurrentWindow();

    Ref<BasicButton> left;
    Ref<BasicButton> right;
    Ref<Object> indicatorPanel;
    Asset<Template> indicatorPrefab;
    Ref<Object> holder;
    Ref<Button> uiBlockCloser;

    std::vector<Page> pages;
    int currentIndex = 0;
    bool isWindowLoad = false;
};

}
