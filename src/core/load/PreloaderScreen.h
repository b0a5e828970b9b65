#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

#include <string>

namespace tillwave
{

class BasicButton;
class ButtonText;
class CanvasGroup;
class Label;
class Slider;

/// The full-screen view shown while the game loads. A template may leave out any of its parts.
class PreloaderScreen final : public Component
{
public:
    static void Describe(Fields<PreloaderScreen>& fields);

    void Initialize();

    /// From 0 to 100; it never moves back until the next `Initialize`.
    int Progress() const { return progress; }
    void SetProgress(int value);

    /// Shows the group of the settings document beside the player's own.
    void SetGroup(int group);
    void SetUID(const std::string& uid);

    Promise<> FadeOut();

    /// Swaps the bar for a request to update the application.
    void OnVersionError();

    /// Where saving through a social account is on offer, resolves when the player presses play; else at once.
    Promise<> CheckSocialSave();
    static bool IsSocialLogged();

private:
    void OnDisabled() override;

    Ref<Label> versionText;
    Ref<Label> progressText;
    Ref<Label> uidText;
    Ref<Label> messageText;
    Ref<Object> messageContainer;
    Ref<Object> testMarker;
    Ref<Object> editorMarker;
    Ref<Object> cheats;
    Ref<Slider> progressBar;
    Ref<ButtonText> updateButton;
    Ref<ButtonText> saveButton;
    Ref<ButtonText> playButton;
    Ref<BasicButton> languageButton;
    Ref<CanvasGroup> canvasGroup;
    float fadeDuration = 1;

    int progress = 0;
    Tween fade;
};

}
