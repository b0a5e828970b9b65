#pragma once

#include "engine/canvas/UiRect.h"

/// Small holders of labels for windows and panels.
namespace tillwave
{

class Image;
class Label;
class TextReveal;

class TextHolder : public UiComponent
{
public:
    static void Describe(Fields<TextHolder>& fields);

    const std::string& Text() const;
    void SetText(std::string value);
    void SetTextActive(bool active);

private:
    Ref<Label> text;
};

class IconTextHolder : public TextHolder
{
public:
    static void Describe(Fields<IconTextHolder>& fields);

    const Ref<Image>& Icon() const { return icon; }

private:
    Ref<Image> icon;
};

/// The second label of a holder.
class Captioned
{
public:
    const std::string& Caption() const;
    void SetCaption(std::string value);

protected:
    Ref<Label> caption;
};

class CaptionedTextHolder : public TextHolder, public Captioned
{
public:
    static void Describe(Fields<CaptionedTextHolder>& fields);
};

class CaptionedIconTextHolder : public IconTextHolder, public Captioned
{
public:
    static void Describe(Fields<CaptionedIconTextHolder>& fields);
};

class ValueField : public UiComponent
{
public:
    static void Describe(Fields<ValueField>& fields);

    void Set(std::string text);

    /// Shows a sample, for laying out a template.
    void TextValue() { Set("+25%"); }

private:
    Ref<Label> field;
};

/// A title over a timer that keeps itself up to date.
class TimerTitlePanel : public UiComponent
{
public:
    static void Describe(Fields<TimerTitlePanel>& fields);

    /// Ticks at once, and then for as long as `owner` lives; `onEndedTimer` may be empty.
    void Init(Owner owner, std::string title, std::function<std::string()> timerText, std::function<bool()> timerEnded,
              Action onEndedTimer = {}, float checkIntervalSeconds = 1);

    Signal<> OnTimerEvent;

private:
    Ref<Label> textTitle;
    Ref<Label> textTimer;
    Subscription ticking;
};

class TextInput;

/// Hides an input's placeholder as soon as it is selected, not only once something is typed.
class PlaceholderHider : public Component
{
public:
    static void Describe(Fields<PlaceholderHider>& fields);

private:
    void OnCreated() override;

    Ref<TextInput> input;
};

/// A title drawn twice, one label behind the other.
class DoubleTitleText : public UiComponent
{
public:
    static void Describe(Fields<DoubleTitleText>& fields);

    void ShowText(const std::string& text, bool instant);
    void RepeatShow();

private:
    void OnUpdate() override;

    Ref<Label> textFront;
    Ref<Label> textBack;
    Ref<TextReveal> txtAnimFront;
    Ref<TextReveal> txtAnimBack;
};

}
