/*
 * Fills message windows with a title, a text and buttons, and opens them through the window
 * controller. Buttons share one helper that closes the window and then runs the caller's action. A
 * caller opens a window with `Of`, chains `AddButton` on the result and ends with
 * `FinishAddingButtons`, which rebuilds the layout. Errors take a stricter path: other screens are
 * closed first, and a named lock is held until the error window closes.
 */
#include "hud/windows/InfoWindow.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "core/GameLocalization.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Layout.h"
#include "foundation/Utils.h"
#include "player/static/Item.h"
#include "ui/controls/BasicButton.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<InfoWindow, InfoWindowEditor> registered;

struct ErrorTexts
{
    std::string Title;
    std::string Main;
    std::string Button;
};

ErrorTexts TextsOfError(const std::string& key, const std::string& message)
{
    // These defaults serve while the localization is not loaded. Once it is, all three are
    // replaced and `message` is dropped: a key "net" gives the texts of "net_title" and
    // "net_desc".
    ErrorTexts texts{"Error", message, "Ok"};
    if (Game::HasLocalization() && Game::Localization().IsLoaded())
        texts = {Utils::Localize(key + "_title"), Utils::Localize(key + "_desc"), Utils::Localize("ok")};
    // Catches an empty `message` as well as an empty localized description, so the window has some
    // text either way.
    if (texts.Main.empty())
        texts.Main = "Server error!";
    return texts;
}

}

void MessageWindow::Describe(Fields<MessageWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("buttonPlace", &MessageWindow::buttonPlace);
    fields.Add("titleText", &MessageWindow::titleText);
    fields.Add("mainText", &MessageWindow::mainText);
}

std::string MessageWindow::ClassName() const
{
    return title.empty() ? TypeName() : TypeName() + " " + title;
}

void MessageWindow::InitEmpty(std::string newTitle, std::string main)
{
    // Kept as well as shown, because `ClassName` appends it to the type name.
    title = std::move(newTitle);
    titleText->SetText(title);
    mainText->SetText(std::move(main));
}

void MessageWindow::Init(std::string newTitle, std::string main, Action onClick, BasicButton& button)
{
    InitEmpty(std::move(newTitle), std::move(main));
    button.GetObject().SetParent(buttonPlace.Get(), Keep::LocalPose);
    // A ready-made button may bring handlers of its own; they are dropped so that a press only
    // closes this window and runs `onClick`.
    button.OnClick().Clear();
    CloseOnClick(button, std::move(onClick));
}

MessageWindow& MessageWindow::AddButton(ButtonPrefab type, const std::string& text, const Item* itemIcon,
                                        Action onClick, bool isEnabled)
{
    const std::string iconPath = itemIcon ? itemIcon->IconPath() : "";
    const Ref<BasicButton> button =
        Game::BasePrefabs().Buttons.InstantiateButton(type, text, iconPath, buttonPlace.Get());
    button->SetActive(true);
    CloseOnClick(*button, std::move(onClick));
    // A disabled button is still shown and wired, only locked.
    button->SetLock(!isEnabled);
    return *this;
}

MessageWindow& MessageWindow::FinishAddingButtons()
{
    Layout::Rebuild(GetObject());
    return *this;
}

void MessageWindow::CloseOnClick(BasicButton& button, Action onClick)
{
    // `Close` is called before the action, so an action that opens another window does so after
    // this one was told to close. An empty action is allowed.
    button.OnClick().Add(this, [this, onClick = std::move(onClick)] {
        Close();
        if (onClick)
            onClick();
    });
}

void InfoWindow::Describe(Fields<InfoWindow>& fields)
{
    fields.Inherit<MessageWindow>();
    fields.Add("closer", &InfoWindow::closer);
}

Ref<InfoWindow> InfoWindow::Of(std::string title, std::string main, bool canClose, bool closeAllOther, bool minimize,
                               const WindowLogParams& addLogParams)
{
    // The initializer moves the texts out of this function's parameters by reference, so it is
    // valid only while this call is running.
    return Game::Windows().ScreenChange<InfoWindow>(
        closeAllOther, [&](InfoWindow& window) { window.InitEmpty(std::move(title), std::move(main), canClose); },
        minimize, addLogParams);
}

void InfoWindow::InitEmpty(std::string newTitle, std::string main, bool canClose)
{
    MessageWindow::InitEmpty(std::move(newTitle), std::move(main));
    closer->SetActive(canClose);
}

void InfoWindow::OfError(const std::string& key, const std::string& message, Action callback,
                         const WindowLogParams& addLogParams)
{
    // Everything is captured by copy, since the continuation may run after the caller's strings
    // are gone. The texts are looked up then too, not when the error is reported.
    Game::Windows().CloseAllScreensPromise(CONNECTION_ERROR_WIN_LOCK, false).Then(Game::Windows(), [=] {
        const ErrorTexts texts = TextsOfError(key, message);
        const Ref<InfoWindow> window = Of(texts.Title, texts.Main, false, true, true, addLogParams);
        if (!window)
            return;

        // Taken only once the window exists: a refused window has returned above, so no lock is
        // left behind without a window to release it.
        Game::Windows().AddNewWindowsCreationAvailableLockOnce(CONNECTION_ERROR_WIN_LOCK);
        // Tied to the close event rather than to the button, so the lock goes however the window
        // comes to close.
        window->OnCloseEvent.Add([](AbstractWindow&) {
            Game::Windows().RemoveAllNewWindowsCreationAvailableLocks(CONNECTION_ERROR_WIN_LOCK);
        });
        window->SetAdditionalLogParams({{"key", ToJson(key)}});
        window->CanClose.Set(false);
        window->CanCloseByBackButton = false;

        // `AddButton` calls `Close` before this action, while `CanClose` is still false. The
        // action therefore permits closing and closes again itself, and only then runs the
        // callback.
        const auto onOk = [window, callback] {
            window->CanClose.Set(true);
            window->Close();
            if (callback)
                callback();
        };
        window->AddButton(ButtonPrefab::GreenSquareButtonWithText, texts.Button, nullptr, onOk).FinishAddingButtons();
    });
}

Ref<InfoWindowEditor> InfoWindowEditor::Of(std::string title, std::string main, bool closeAllOther, bool minimize,
                                           const WindowLogParams& addLogParams)
{
    return Game::Windows().ScreenChange<InfoWindowEditor>(
        closeAllOther, [&](InfoWindowEditor& window) { window.InitEmpty(std::move(title), std::move(main)); }, minimize,
        addLogParams);
}

void InfoScreenExtensions::OfNoFreeSpace()
{
    if (const Ref<InfoWindow> window = InfoWindow::Of(Utils::Localize("attention"), Utils::Localize("no_free_space")))
        window->AddButton(ButtonPrefab::GreenSquareButtonWithText, Utils::Localize("ok")).FinishAddingButtons();
}

}
