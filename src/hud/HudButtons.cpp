/*
 * Holds the small HUD buttons and badges. A feature button checks on every timer tick whether its
 * feature is available, shows or hides itself accordingly, and passes a press to its subclass,
 * which opens a window or asks the tutorial for a hint. The others just fill in a localized text,
 * open the settings, or switch between an alarm mark and a text.
 */
#include "hud/HudButtons.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "foundation/GameTime.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "hud/windows/BankWindow.h"
#include "hud/windows/QuestsWindow.h"
#include "hud/windows/SettingsWindow.h"
#include "player/UserData.h"
#include "player/UserQuests.h"
#include "player/UserSettings.h"

namespace tillwave
{

namespace
{

const RegisterComponents<ShopButton, QuestsButton, CompassButton, SettingsButton, NoConnectionPanel, AlarmWithText,
                         ButtonWithTextLabel>
    registered;

}

void FeatureButton::Describe(Fields<FeatureButton>& fields)
{
    fields.Add("btn", &FeatureButton::btn);
}

void FeatureButton::OnCreated()
{
    GameTime::Subscribe(this, [this] { OnTimer(); });
    btn->SetOnClick(this, [this] { OnClick(); });
}

void FeatureButton::OnTimer()
{
    // The order matters: each test guards the next, so IsAvailable can use the player's parts
    // without checking for them.
    SetActive(Game::HasUser() && Game::User().HasParts() && IsAvailable());
}

bool ShopButton::IsAvailable() const
{
    return Game::User().Settings().IsShopAvailable();
}

void ShopButton::OnClick()
{
    BankWindow::Of();
}

void QuestsButton::Describe(Fields<QuestsButton>& fields)
{
    fields.Inherit<FeatureButton>();
    fields.Add("notif", &QuestsButton::notif);
}

void QuestsButton::OnTimer()
{
    // The base decides the visibility first, and the next check relies on its result.
    FeatureButton::OnTimer();
    // An active button means that IsAvailable has just held, so the player and the quests exist.
    // Without this check Quests could be asked for before there are any.
    if (GetObject().IsActiveSelf())
        notif->SetActive(Game::User().Quests().NeedNotification());
}

bool QuestsButton::IsAvailable() const
{
    // Quests are tested separately because the base only makes sure of the player and the parts.
    return Game::User().HasQuests() && Game::User().Settings().IsQuestsAvailable();
}

void QuestsButton::OnClick()
{
    QuestsWindow::Of();
}

bool CompassButton::IsAvailable() const
{
    return Game::User().Settings().IsCompassAvailable();
}

void CompassButton::OnClick()
{
    // Between locations there may be no map, and then a press does nothing.
    if (const Ref<MapBase> map = Game::CurrentMap().Value())
        map->TutorController().DoPurposeBuyPoints(false);
}

void SettingsButton::OnAwake()
{
    // This one is itself the button and has no availability check, so it does not derive from
    // FeatureButton.
    SetOnClick(this, [] { SettingsWindow::Of(); });
}

void NoConnectionPanel::Describe(Fields<NoConnectionPanel>& fields)
{
    fields.Add("text", &NoConnectionPanel::text);
}

void NoConnectionPanel::OnStarted()
{
    text->SetText(Utils::Localize("no_connection"));
}

void AlarmWithText::Describe(Fields<AlarmWithText>& fields)
{
    fields.Add("alarmText", &AlarmWithText::alarmText);
    fields.Add("alarmImage", &AlarmWithText::alarmImage);
}

void AlarmWithText::SetText(std::string text)
{
    // The mark and the text exclude each other: setting a text hides the mark, and SetAlarm
    // empties the text.
    alarmImage->SetActive(false);
    alarmText->SetText(std::move(text));
}

void AlarmWithText::SetAlarm()
{
    alarmImage->SetActive(true);
    alarmText->SetText({});
}

void ButtonWithTextLabel::Describe(Fields<ButtonWithTextLabel>& fields)
{
    fields.Add("btn", &ButtonWithTextLabel::Button);
    fields.Add("text", &ButtonWithTextLabel::Text);
}

}
