#pragma once

#include "ui/controls/BasicButton.h"

namespace tillwave
{

class Label;

/// A HUD button that shows only once its feature is unlocked. It looks once a second, also while hidden.
class FeatureButton : public Component
{
public:
    static void Describe(Fields<FeatureButton>& fields);

protected:
    virtual void OnTimer();

    /// Asked only while there is a player.
    virtual bool IsAvailable() const = 0;
    virtual void OnClick() = 0;

private:
    void OnCreated() override;

    Ref<BasicButton> btn;
};

class ShopButton : public FeatureButton
{
    bool IsAvailable() const override;
    void OnClick() override;
};

class QuestsButton : public FeatureButton
{
public:
    static void Describe(Fields<QuestsButton>& fields);

private:
    void OnTimer() override;
    bool IsAvailable() const override;
    void OnClick() override;

    Ref<Object> notif;
};

class CompassButton : public FeatureButton
{
    bool IsAvailable() const override;
    void OnClick() override;
};

class SettingsButton : public BasicButton
{
    void OnAwake() override;
};

class NoConnectionPanel : public Component
{
public:
    static void Describe(Fields<NoConnectionPanel>& fields);

private:
    void OnStarted() override;

    Ref<Label> text;
};

/// A badge that shows either an alarm mark or a short text.
class AlarmWithText : public Component
{
public:
    static void Describe(Fields<AlarmWithText>& fields);

    void SetText(std::string text);
    void SetAlarm();

private:
    Ref<Label> alarmText;
    Ref<Object> alarmImage;
};

struct ButtonWithTextLabel : Component
{
    Ref<BasicButton> Button;
    Ref<Label> Text;

    static void Describe(Fields<ButtonWithTextLabel>& fields);
};

}
