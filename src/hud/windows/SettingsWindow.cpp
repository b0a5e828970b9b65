/*
 * Fills the settings window and the screen that confirms deleting a profile. The window controller
 * opens each one through Of and is given its Init, which sets the captions and button handlers.
 * The switches keep no state of their own: they read and write the user's settings on each press.
 * On the confirmation screen, the confirm button's lock and the deletion itself both use the typed
 * word in the same cleaned form, and the lock follows the input field until the screen closes.
 */
#include "hud/windows/SettingsWindow.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/TextInput.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "hud/windows/GDPRWindow.h"
#include "platform/adverts/AdConsent.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "service/provider/IServiceProvider.h"
#include "ui/controls/Buttons.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<SettingsWindow, DeleteUidConfirmScreen> registered;

// Wires one on/off button to a getter and setter pair of UserSettings, so the three switches share
// this code. A press stores the opposite of the current value and then redraws from the settings:
// with music on, it calls SetIsMusic(false), and show then reads false and sets the locked look.
// The settings are fetched anew on each press rather than captured.
void SetUpSwitch(ButtonText& button, const std::string& captionKey, bool (UserSettings::*isOn)() const,
                 void (UserSettings::*setOn)(bool))
{
    // Off is the locked look, on a button that can still be pressed.
    const auto show = [&button, isOn] { button.SetLock(!(Game::User().Settings().*isOn)(), true); };
    button.SetText(Utils::Localize(captionKey));
    // The handler copies show, which refers to the button, and belongs to that same button.
    button.SetOnClick(button, [=] {
        UserSettings& settings = Game::User().Settings();
        (settings.*setOn)(!(settings.*isOn)());
        show();
    });
    show();
}

}

void SettingsWindow::Describe(Fields<SettingsWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("title", &SettingsWindow::title);
    fields.Add("uid", &SettingsWindow::uid);
    fields.Add("version", &SettingsWindow::version);
    fields.Add("toggleMusic", &SettingsWindow::toggleMusic);
    fields.Add("toggleSound", &SettingsWindow::toggleSound);
    fields.Add("toggleVibro", &SettingsWindow::toggleVibro);
    fields.Add("btnPolicy", &SettingsWindow::btnPolicy);
    fields.Add("btnTermsOfUse", &SettingsWindow::btnTermsOfUse);
    fields.Add("btnConsentSettings", &SettingsWindow::btnConsentSettings);
}

Ref<SettingsWindow> SettingsWindow::Of()
{
    return Game::Windows().ScreenChange<SettingsWindow>(true, &SettingsWindow::Init);
}

void SettingsWindow::Init()
{
    title->SetText(Utils::Localize("settings"));
    version->SetText(UserSettings::VersionInfo());
    // Blank until the service provider has connected; only then is the user's id read and shown.
    uid->SetText({});
    Game::ServiceProvider().OnConnect().Then(this, [this] { uid->SetText("uid: " + Game::User().Uid()); });

    // The key numbers run against the order of the buttons: gdpr_term2 captions the privacy policy
    // and gdpr_term1 the terms of service. Keep each key with its handler.
    btnPolicy->SetText(Utils::Localize("gdpr_term2"));
    btnPolicy->SetOnClick(this, GDPRWindow::OpenPrivacyPolicy);
    btnTermsOfUse->SetText(Utils::Localize("gdpr_term1"));
    btnTermsOfUse->SetOnClick(this, GDPRWindow::OpenTermsOfService);
    btnConsentSettings->SetText(Utils::Localize("consent_settings"));
    btnConsentSettings->SetOnClick(this, [] { Process::Get<AdConsent>().ShowPrivacyOptionsForm(); });

    SetUpSwitch(*toggleSound, "sound", &UserSettings::IsSound, &UserSettings::SetIsSound);
    SetUpSwitch(*toggleMusic, "music", &UserSettings::IsMusic, &UserSettings::SetIsMusic);
    SetUpSwitch(*toggleVibro, "vibro", &UserSettings::IsVibration, &UserSettings::SetIsVibration);
}

void DeleteUidConfirmScreen::Describe(Fields<DeleteUidConfirmScreen>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("title", &DeleteUidConfirmScreen::title);
    fields.Add("text", &DeleteUidConfirmScreen::text);
    fields.Add("inputField", &DeleteUidConfirmScreen::inputField);
    fields.Add("btnConfirm", &DeleteUidConfirmScreen::btnConfirm);
    fields.Add("btnCancel", &DeleteUidConfirmScreen::btnCancel);
}

Ref<DeleteUidConfirmScreen> DeleteUidConfirmScreen::Of()
{
    return Game::Windows().ScreenChange<DeleteUidConfirmScreen>(false, &DeleteUidConfirmScreen::Init, false);
}

void DeleteUidConfirmScreen::Init()
{
    // The word depends on the current locale and is inserted into the description, so the player
    // can see what to type.
    const std::string word = Game::Settings().GetDeleteConfirmStringForLang(GameLocalization::Locale());
    title->SetText(Utils::Localize("delete_uid"));
    text->SetText(Utils::Localize("delete_uid_desc", {word}));

    btnConfirm->SetText(Utils::Localize("yes"));
    btnConfirm->SetOnClick(this, [this] { Game::User().RemoveProfile(TypedWord()); });
    btnCancel->SetText(Utils::Localize("no"));
    btnCancel->SetOnClick(this, [this] { Close(); });

    // The listener reports changes only, so the direct call after it sets the lock for the text
    // the field holds at opening.
    typing = inputField->ValueChanged.Add(this, [this](const std::string&) { UpdateConfirmButton(); });
    UpdateConfirmButton();
}

void DeleteUidConfirmScreen::OnClose()
{
    typing.Dispose();
}

void DeleteUidConfirmScreen::UpdateConfirmButton()
{
    btnConfirm->SetLock(!UserData::ValidateConfirmString(TypedWord()));
}

// Trims and lowers the input, so stray spaces and capitals don't matter: "  Delete " becomes
// "delete". Both the check and RemoveProfile receive this form, so a word that unlocks the button
// is the one sent.
std::string DeleteUidConfirmScreen::TypedWord() const
{
    return Strings::ToLower(Strings::Trim(inputField->Text()));
}

}
