/*
 * Runs account linking as one promise chain: log in, close the screens, tell the game server,
 * adopt the profile's name, then reload. The chain's promise is kept in process-wide state, so
 * loading code can wait for it after the control that began it is gone. Disconnecting is a shorter
 * chain that ends in the same reload. The adapter is looked up afresh at each step, so no step
 * holds a pointer to one that has since been replaced.
 */
#include "social/MobileSocialConnector.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/base/Process.h"
#include "hud/windows/InfoWindow.h"
#include "player/UserData.h"
#include "service/ServerLogs.h"
#include "service/network/ServerOperations.h"
#include "service/provider/IServiceProvider.h"
#include "social/SocialNetwork.h"
#include "ui/windows/WindowsController.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace tillwave::MobileSocialConnector
{

namespace
{

struct State
{
    // Starts out resolved, so before the first `Connect` nobody waits and `IsLoading` is false.
    Promise<> Connecting = Promise<>::Resolved();

    /// With its network code.
    std::optional<std::pair<std::string, ServerRemoteUser>> ServerAdvertProfile;
};

AbstractSocialAdapter& Adapter()
{
    AbstractSocialAdapter* adapter = Game::Social().Adapter();
    if (!adapter)
        throw std::runtime_error("There is no social adapter");
    return *adapter;
}

// A null profile skips the request. Otherwise the name is replaced only while it is still the
// default, so a name the player chose survives linking, but the save request goes out either way.
Promise<> SaveName(const SocialProfilePtr& profile)
{
    if (!profile)
        return Promise<>::Resolved();
    if (UserData& user = Game::User(); user.IsDefaultName())
    {
        user.SetFirstName(profile->FirstName);
        user.SetLastName(profile->LastName);
    }
    return UserData::SaveUserNameAndAvatarRequest(false);
}

// For "ok" or "mm" this resolves at once and sends nothing. For "gsi", say, the server gets the
// adapter's token first, and only if that succeeds is the profile fetched and handed to
// `SaveName`.
Promise<> LinkAccount(const std::string& needSn)
{
    // The code login has neither a token nor a profile.
    if (needSn == SocialNetwork::ODNOKLASSNIKI || needSn == SocialNetwork::MOJMIR)
        return Promise<>::Resolved();
    return Game::ServiceProvider()
        .RequestPromise(GetSNUserInfoOperation{Adapter().AccessToken(), needSn}, true)
        .Then([] { return Adapter().GetProfile(); })
        .Then(SaveName);
}

Ref<AbstractWindow> ShowConnected(const std::string& needSn)
{
    const Ref<InfoWindow> window =
        InfoWindow::Of(Game::Localize("sn_connect_title"), Game::Localize("sn_connect_desc", {Game::Localize(needSn)}));
    if (!window)
        return nullptr;
    window->AddButton(ButtonPrefab::GreenSquareButtonWithText, Game::Localize("ok")).FinishAddingButtons();

    // The preloader is still up.
    WindowsController& windows = Game::Windows();
    windows.HolderSetTopOrder();
    // Puts back the order raised above; without it the window holder would stay on top after this
    // window closes.
    window->ClosePromise.Then(windows, [&windows] { windows.HolderSetBaseOrder(); });
    return window;
}

}

void Connect(const std::string& needSn)
{
    ServerLogs::SocialConnect(needSn);
    // The steps capture `needSn` by value because they can run after the caller's string is gone.
    // The trailing `Catch` turns a failure into a sign-out, which is why waiters on `Connecting`
    // see it resolve in either case.
    Process::Get<State>().Connecting =
        Promise<>::Resolved()
            .Then([] { return Adapter().Login(); })
            .Then([] { return Game::Windows().CloseAllScreensPromise("MobileSocialConnector.Connect", false); })
            .Then([needSn] { return LinkAccount(needSn); })
            .Then([needSn] {
                // Registered before the reload, since the window has to open in the restarted
                // game.
                Game::Windows().OpenWindowOnRestart([needSn] { return ShowConnected(needSn); });
                GameReloader::Reload(true, false);
            })
            .Catch([] { Adapter().Logout(); });
}

void Disconnect()
{
    Promise<>::Resolved()
        .Then([] { Adapter().Logout(); })
        .Then([] { return Game::Windows().CloseAllScreensPromise("MobileSocialConnector.Disconnect", false); })
        .Then([] { GameReloader::Reload(true, false); });
}

Promise<> UserLoadingPromise()
{
    return Process::Get<State>().Connecting;
}

bool IsLoading()
{
    return UserLoadingPromise().IsPending();
}

void UpdateAdvertProfile(const BaseApiResponse& response)
{
    if (!response.Profiles.empty())
        Process::Get<State>().ServerAdvertProfile = *response.Profiles.begin();
}

Promise<> CheckAdvertProfile()
{
    return Promise<>::Resolved();
}

}
