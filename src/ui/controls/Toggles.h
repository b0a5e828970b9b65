#pragma once

#include "ui/controls/BasicButton.h"

/// Controls that are in one of a few states.
namespace tillwave
{

class Label;
class Slider;

/// A button that flips between two graphics.
class BasicToggle : public BasicButton
{
public:
    static void Describe(Fields<BasicToggle>& fields);

    bool IsOn() const { return isOn; }
    void SetValue(bool value);

    const std::string& Text() const;
    void SetText(std::string value);

    /// Also for a value that did not change.
    Signal<bool> OnValueChanged;

private:
    void OnStarted() override;

    bool isOn = false;
    bool addListenerOnStart = true;
    Ref<Object> graphicOn;
    Ref<Object> graphicOff;
    Ref<Label> text;
};

/// Binds a row of buttons to pages. It is a field of the component that shows them.
class TabPages : public Lifetime
{
public:
    using OnlyRead = void;

    struct Tab
    {
        using OnlyRead = void;
        static void Describe(Fields<Tab>& fields);

        Ref<BasicButton> Button;
        Ref<Object> Page;
    };

    /// Given whether the tab is the selected one, and its index.
    using ButtonSelectFunction = std::function<void(BasicButton&, bool, int)>;
    using PageSelectFunction = std::function<void(Object&, bool, int)>;

    static void Describe(Fields<TabPages>& fields);

    /// Without functions of the caller's own, the open tab's page is shown and its button locked.
    void Init(ButtonSelectFunction buttonSelect = {}, PageSelectFunction pageSelect = {}, bool needSelect = true);

    /// An index that no tab has deselects them all.
    void SelectTab(int selected);

    static void SetButtonSelected(BasicButton& button, bool isSelected, int index);
    static void SetPageSelected(Object& page, bool isSelected, int index);

    std::vector<Tab> Tabs;
    int DefaultIndex = 0;
    ButtonSelectFunction ButtonSelect = SetButtonSelected;
    PageSelectFunction PageSelect = SetPageSelected;
};

/// An on/off switch whose knob slides across. Its slider belongs on its own object, and is not interactable.
class SettingsToggler : public UiComponent, public PointerHandler
{
public:
    static void Describe(Fields<SettingsToggler>& fields);

    /// The callback replaces earlier ones, and hears `initial` too.
    void Init(Owner owner, bool initial, std::function<void(bool)> onValueChanged);
    void Init(Owner owner, std::string caption, bool initial, std::function<void(bool)> onValueChanged);

    bool Value() const { return value; }
    void Set(bool on);

    void OnPointerDown(const PointerEvent&) override { Set(!value); }

    Signal<bool> ValueChanged;

private:
    Ref<Label> captionText;
    Ref<Label> onOffText;
    Ref<Object> handlerOn;
    Ref<Object> handlerOff;
    Ref<Slider> slider;

    bool value = false;
    Tween slide;
};

/// Shows a lock with a spinner on a control while its ad point has no advert ready.
class AdsStateButton : public Component
{
public:
    static void Describe(Fields<AdsStateButton>& fields);

private:
    void OnEnabled() override;
    void OnUpdate() override;
    bool IsAdReady() const;
    void Show(bool ready);

    Ref<Object> locker;

    /// Shown while an advert is ready.
    std::vector<Ref<Object>> locked;
    Ref<Object> loader;
    int adType = 0;

    bool state = false;
    Subscription timer;
};

}
