#pragma once

#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class ButtonText;
class TextInput;
class Label;

/// The switches for music, sound and vibration, the legal links, and who and what is playing.
class SettingsWindow : public AbstractWindow
{
public:
    static void Describe(Fields<SettingsWindow>& fields);
    static Ref<SettingsWindow> Of();

private:
    void Init();

    Ref<Label> title;
    Ref<Label> uid;
    Ref<Label> version;
    Ref<ButtonText> toggleMusic;
    Ref<ButtonText> toggleSound;
    Ref<ButtonText> toggleVibro;
    Ref<ButtonText> btnPolicy;
    Ref<ButtonText> btnTermsOfUse;
    Ref<ButtonText> btnConsentSettings;
};

/// Deletes the account once the player has typed the confirmation word.
class DeleteUidConfirmScreen : public AbstractWindow
{
public:
    static void Describe(Fields<DeleteUidConfirmScreen>& fields);
    static Ref<DeleteUidConfirmScreen> Of();

private:
    void Init();
    void OnClose() override;
    void UpdateConfirmButton();
    std::string TypedWord() const;

    Ref<Label> title;
    Ref<Label> text;
    Ref<TextInput> inputField;
    Ref<ButtonText> btnConfirm;
    Ref<ButtonText> btnCancel;
    Subscription typing;
};

}
