/*
 * Wraps labels, icons and inputs so that windows can fill them without reaching for the labels
 * themselves. Most of the holders pass text straight through to references read from their fields.
 * Three have behaviour of their own: `TimerTitlePanel` polls callbacks on a schedule,
 * `PlaceholderHider` follows the selection of an input, and `DoubleTitleText` keeps its back label
 * equal to its front one.
 */
#include "ui/text/TextWidgets.h"

#include "engine/async/Schedule.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/TextInput.h"
#include "foundation/Util.h"

namespace tillwave
{

namespace
{

const RegisterComponents<TextHolder, IconTextHolder, CaptionedTextHolder, CaptionedIconTextHolder, ValueField,
                         TimerTitlePanel, PlaceholderHider, DoubleTitleText>
    registered;

}

void TextHolder::Describe(Fields<TextHolder>& fields)
{
    fields.Add("text", &TextHolder::text);
}

const std::string& TextHolder::Text() const
{
    return text->Text();
}

void TextHolder::SetText(std::string value)
{
    text->SetText(std::move(value));
}

void TextHolder::SetTextActive(bool active)
{
    text->SetActive(active);
}

void IconTextHolder::Describe(Fields<IconTextHolder>& fields)
{
    fields.Inherit<TextHolder>();
    fields.Add("icon", &IconTextHolder::icon);
}

const std::string& Captioned::Caption() const
{
    return caption->Text();
}

void Captioned::SetCaption(std::string value)
{
    caption->SetText(std::move(value));
}

void CaptionedTextHolder::Describe(Fields<CaptionedTextHolder>& fields)
{
    fields.Inherit<TextHolder>();
    // `Captioned` has no `Describe` of its own, so the classes that mix it in list its field
    // themselves.
    fields.Add("caption", &CaptionedTextHolder::caption);
}

void CaptionedIconTextHolder::Describe(Fields<CaptionedIconTextHolder>& fields)
{
    fields.Inherit<IconTextHolder>();
    fields.Add("caption", &CaptionedIconTextHolder::caption);
}

void ValueField::Describe(Fields<ValueField>& fields)
{
    fields.Add("field", &ValueField::field);
}

void ValueField::Set(std::string text)
{
    field->SetText(std::move(text));
}

void TimerTitlePanel::Describe(Fields<TimerTitlePanel>& fields)
{
    fields.Add("textTitle", &TimerTitlePanel::textTitle);
    fields.Add("textTimer", &TimerTitlePanel::textTimer);
}

void TimerTitlePanel::Init(Owner owner, std::string title, std::function<std::string()> timerText,
                           std::function<bool()> timerEnded, Action onEndedTimer, float checkIntervalSeconds)
{
    textTitle->SetText(std::move(title));
    const auto tick = owner.Bind([this, timerText, timerEnded, onEndedTimer] {
        textTimer->SetText(timerText());
        OnTimerEvent.Emit();
        if (!timerEnded())
            return;
        // Stopped before the callback, which may call `Init` again: disposing afterwards would end
        // the new schedule.
        ticking.Dispose();
        if (onEndedTimer)
            onEndedTimer();
    });
    // Stored before the first tick, so that a timer that has already ended can stop it there. In
    // that case the text is set, the event is emitted and the callback runs once, all within
    // `Init`.
    ticking.Replace(Schedule::Every(this, checkIntervalSeconds, tick));
    tick();
}

void PlaceholderHider::Describe(Fields<PlaceholderHider>& fields)
{
    fields.Add("input", &PlaceholderHider::input);
}

void PlaceholderHider::OnCreated()
{
    if (!input)
        input = Get<TextInput>();
    input->Selected.Add(this, [this] { Util::SetActive(input->Placeholder(), false); });
    // The placeholder returns only if nothing was typed.
    input->Deselected.Add(this, [this] { Util::SetActive(input->Placeholder(), input->Text().empty()); });
}

void DoubleTitleText::Describe(Fields<DoubleTitleText>& fields)
{
    fields.Add("textFront", &DoubleTitleText::textFront);
    fields.Add("textBack", &DoubleTitleText::textBack);
    fields.Add("txtAnimFront", &DoubleTitleText::txtAnimFront);
    fields.Add("txtAnimBack", &DoubleTitleText::txtAnimBack);
}

// With `instant` the labels change without starting the reveal; otherwise both reveals run on the
// new text.
void DoubleTitleText::ShowText(const std::string& text, bool instant)
{
    textFront->SetText(text);
    textBack->SetText(text);
    if (!instant)
        RepeatShow();
}

// Takes the text from the labels, so it replays whatever they hold now.
void DoubleTitleText::RepeatShow()
{
    txtAnimFront->ShowText(textFront->Text());
    txtAnimBack->ShowText(textBack->Text());
}

void DoubleTitleText::OnUpdate()
{
    // The front label leads: text set on it directly reaches the back one at the next update. The
    // comparison spares setting equal text every frame.
    if (textBack->Text() != textFront->Text())
        textBack->SetText(textFront->Text());
}

}
