/*
 * Drives the view that covers a load, from its first percent to the fade that uncovers the game.
 * Initialize puts everything back to a starting state, SetProgress then moves the bar, and
 * OnVersionError or CheckSocialSave swap the bar for a button when the player has to act. FadeOut
 * ends the cycle by switching the object off, and OnDisabled puts the bar back for the next
 * showing. Texts and buttons go through helpers that skip an empty reference.
 */
#include "core/load/PreloaderScreen.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "engine/base/Build.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/Settings.h"
#include "foundation/Util.h"
#include "player/UserData.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/network/GameNetwork.h"
#include "social/SocialNetwork.h"
#include "ui/controls/Buttons.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

const RegisterComponents<PreloaderScreen> registered;

/// These are not in the localization, because an outdated game may never get to load it.
struct UpdateTexts
{
    std::string_view Locale;
    const char* Message;
    const char* Button;
};

/// The first serves every other locale too.
constexpr UpdateTexts UPDATE_TEXTS[] = {
    {"en", "Please update to the latest version to get the best new features.", "Update"},
    {"ru", "Необходимо обновить игру до последней версии!", "Обновить"},
    {"pt", "Atualize para a última versão para obter as melhores novas funcionalidades.", "Atualizar"},
};

void SetText(const Ref<Label>& label, std::string text)
{
    if (label)
        label->SetText(std::move(text));
}

void SetUp(const Ref<ButtonText>& button, std::string text, Action onClick)
{
    if (!button)
        return;
    button->SetText(std::move(text));
    button->SetOnClick({}, std::move(onClick));
}

// The offer needs all of these: a network that can save progress, a build outside the editor, the
// setting that goes with how the player was registered, nobody logged in yet, and a connection.
bool IsSaveOnOffer()
{
    if (!SocialNetwork::CanSaveProgress() || BuildSettings::IsEditor())
        return false;
    const Settings& settings = Game::Settings();
    const bool isWanted = Game::User().WasRegisterFromServer() ? settings.NEED_SHOW_SAVE_PROGRESS_IN_PRELOADER_REG
                                                               : settings.NEED_SHOW_SAVE_PROGRESS_IN_PRELOADER;
    return isWanted && !PreloaderScreen::IsSocialLogged() && Game::Network().IsOnline();
}

}

void PreloaderScreen::Describe(Fields<PreloaderScreen>& fields)
{
    fields.Add("versionText", &PreloaderScreen::versionText);
    fields.Add("progressText", &PreloaderScreen::progressText);
    fields.Add("uidText", &PreloaderScreen::uidText);
    fields.Add("messageText", &PreloaderScreen::messageText);
    fields.Add("messageContainer", &PreloaderScreen::messageContainer);
    fields.Add("testMarker", &PreloaderScreen::testMarker);
    fields.Add("editorMarker", &PreloaderScreen::editorMarker);
    fields.Add("cheats", &PreloaderScreen::cheats);
    fields.Add("progressBar", &PreloaderScreen::progressBar);
    fields.Add("updateButton", &PreloaderScreen::updateButton);
    fields.Add("saveButton", &PreloaderScreen::saveButton);
    fields.Add("playButton", &PreloaderScreen::playButton);
    fields.Add("languageButton", &PreloaderScreen::languageButton);
    fields.Add("canvasGroup", &PreloaderScreen::canvasGroup);
    fields.Add("fadeDuration", &PreloaderScreen::fadeDuration);
}

void PreloaderScreen::Initialize()
{
    // A reload may come while the last load's fade is still running.
    fade.Kill();
    // A template that names no group uses the one on this object. With neither, FadeOut hides the
    // screen at once instead of fading.
    if (!canvasGroup)
        canvasGroup = Get<CanvasGroup>();
    if (canvasGroup)
        canvasGroup->Alpha = 1;

    // Must be cleared before the call below, which keeps the larger value: after a load that
    // reached 100, SetProgress(0) alone would still show 100%.
    progress = 0;
    SetProgress(0);
    SetText(uidText, {});
    SetText(versionText, fmt::format("ver: {}", Build::Version()));
    SetUp(updateButton, Game::Localize("update"), Game::UpdateBuild);

    Util::SetActive(testMarker, BuildSettings::IsTest());
    Util::SetActive(editorMarker, BuildSettings::IsEditor());
    Util::SetActive(cheats, false);
    Util::SetActive(progressBar, true);
    Util::SetActive(playButton, false);
    Util::SetActive(messageContainer, false);
    Util::SetActive(updateButton, false);
}

void PreloaderScreen::SetProgress(int value)
{
    // A lower report cannot pull the bar back: at 60, a report of 40 leaves 60. Nothing caps the
    // value here, so callers must stay within 100.
    progress = std::max(progress, value);
    SetText(progressText, fmt::format("{}%", progress));
    if (progressBar)
        progressBar->SetValue(static_cast<float>(progress) / 100);
}

void PreloaderScreen::SetGroup(int group)
{
    // Replaces the plain version text that Initialize wrote. The second number comes from the
    // static data, so that has to be available by now.
    SetText(versionText, fmt::format("{} ({}/{})", Build::Version(), group, Game::Static().Group()));
}

void PreloaderScreen::SetUID(const std::string& uid)
{
    SetText(uidText, "Uid: " + uid);
}

Promise<> PreloaderScreen::FadeOut()
{
    if (!canvasGroup)
    {
        SetActive(false);
        return Promise<>::Resolved();
    }
    // A call during a running fade joins it, and both callers wait for the same tween. Initialize
    // kills this tween, since its completion would otherwise switch off a screen that has just
    // been shown again.
    if (!fade.IsActive())
        fade = Tweens::Fade(*canvasGroup, 0, fadeDuration).OnComplete(Owner(this).Bind([this] { SetActive(false); }));
    return fade.ToPromise();
}

void PreloaderScreen::OnVersionError()
{
    // The locale must match exactly: "pt" finds the third entry, while "de" or "pt-BR" finds none
    // and gets the first.
    const auto found = std::ranges::find(UPDATE_TEXTS, GameLocalization::Locale(), &UpdateTexts::Locale);
    const UpdateTexts& texts = found == std::end(UPDATE_TEXTS) ? UPDATE_TEXTS[0] : *found;

    Util::SetActive(messageContainer, true);
    Util::SetActive(progressBar, false);
    Util::SetActive(updateButton, true);
    SetText(messageText, texts.Message);
    SetUp(updateButton, texts.Button, Game::UpdateBuild);
}

Promise<> PreloaderScreen::CheckSocialSave()
{
    // With nothing to offer, the steps that wait on this go straight on to loading the map.
    if (!IsSaveOnOffer())
        return Promise<>::Resolved();

    // The button's handler holds a copy that shares its state with the promise returned, so
    // pressing play settles what the caller waits for. Until then Game::OnLoadComplete does not
    // load the map.
    const Promise<> played;
    ServerLogs::SendLog("preloader_show_save_buttons");
    SetUp(saveButton, Game::Localize("save_progress"), {});
    SetUp(playButton, Game::Localize("play"), [played] { played.Resolve(); });
    if (languageButton)
        languageButton->SetOnClick({}, {});
    Util::SetActive(progressBar, false);
    Util::SetActive(playButton, true);
    return played;
}

bool PreloaderScreen::IsSocialLogged()
{
    // No adapter counts as not logged in.
    const AbstractSocialAdapter* adapter = Game::Social().Adapter();
    return adapter && adapter->IsLoggedIn().Value();
}

void PreloaderScreen::OnDisabled()
{
    // CheckSocialSave and OnVersionError may have hidden the bar during this showing.
    Util::SetActive(progressBar, true);
}

}
