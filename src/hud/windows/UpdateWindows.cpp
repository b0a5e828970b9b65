/*
 * Builds two update notices on a shared base, which binds the labels and the button and fills them
 * from localization keys. The derived windows differ in how they may be left: one refuses to
 * close, while the other can close and holds a lock on new windows while it is open.
 */
#include "hud/windows/UpdateWindows.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "foundation/Utils.h"
#include "ui/controls/Buttons.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

// The base is left out because only the two derived windows are opened; they use its Describe.
const RegisterComponents<ForcedUpdateWindow, EventUpdateWindow> registered;

}

void UpdateWindow::Describe(Fields<UpdateWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("attention", &UpdateWindow::attention);
    fields.Add("message", &UpdateWindow::message);
    fields.Add("btn", &UpdateWindow::btn);
}

void UpdateWindow::Fill(const std::string& titleKey, const std::string& messageKey, Action onClick)
{
    attention->SetText(Utils::Localize(titleKey));
    message->SetText(Utils::Localize(messageKey));
    btn->SetText(Utils::Localize("update"));
    btn->SetOnClick(this, std::move(onClick));
}

void ForcedUpdateWindow::Of()
{
    Game::Windows().ScreenChange<ForcedUpdateWindow>(true, &ForcedUpdateWindow::Init);
}

void ForcedUpdateWindow::Init()
{
    // Both ways out are shut, and the button's handler doesn't close the window either, so the
    // notice stays up after UpdateBuild is called.
    CanClose.Set(false);
    CanCloseByBackButton = false;
    Fill("update_game_title", "update_game_desc", Game::UpdateBuild);
}

Ref<EventUpdateWindow> EventUpdateWindow::Of(const WindowLogParams& addLogParams)
{
    return Game::Windows().ScreenChange<EventUpdateWindow>(false, &EventUpdateWindow::Init, true, addLogParams);
}

void EventUpdateWindow::Init()
{
    // Must use the same key as OnClose, or the lock would remain after the window has gone.
    Game::Windows().AddNewWindowsCreationAvailableLockOnce(EVENT_UPDATE_WIN_LOCK);
    Fill("event_update_title", "event_update_message", [this] {
        Close();
        Game::UpdateBuild();
    });
}

void EventUpdateWindow::OnClose()
{
    Game::Windows().RemoveAllNewWindowsCreationAvailableLocks(EVENT_UPDATE_WIN_LOCK);
}

}
