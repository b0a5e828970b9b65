/*
 * Settles whether the player has to agree to the terms before going on, and answers with a promise
 * that the caller can wait for. When no question is needed the promise comes back resolved;
 * otherwise the terms dialog opens and its closing callback decides. Acceptance is kept in the
 * user's registration data, which the next check reads first.
 */
#include "hud/windows/GDPRWindow.h"

#include "core/Game.h"
#include "foundation/Settings.h"
#include "platform/device/Device.h"
#include "platform/phone/TermsDialog.h"
#include "player/UserData.h"
#include "service/ServerLogs.h"
#include "social/SocialNetwork.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

Promise<> GDPRWindow::GDPRCheck()
{
    const UserRegisterData& registration = Game::User().RegisterData();
    if (!Game::Social().IsMobile() || registration.IsGDPRConfirmed())
        return Promise<>::Resolved();
    // An explicit true or false for this player wins; the setting counts only when there is no
    // value.
    if (registration.NeedShowGDPR().value_or(Game::Settings().GDPRDefaultValue))
        return Of();
    // Consent that need not be asked for is recorded as given, so later checks stop at the first
    // condition.
    SetAccepted();
    return Promise<>::Resolved();
}

Promise<> GDPRWindow::Of()
{
    const Promise<> consent;
    // Runs after this function has returned, so it holds its own copy of the promise. On refusal
    // the promise stays unresolved.
    const auto onClosed = [consent](bool accepted) {
        if (!accepted)
            return Game::Quit();
        ServerLogs::GDPRClick("accept");
        SetAccepted();
        consent.Resolve();
    };

    ServerLogs::SendLog(ServerLogs::WIN_OPEN, {{"win", "GDPRWindow"}});
    Process::Get<TermsDialog>().Show({.TermsUrl = Game::Settings().GDPR_TERM1_HREF,
                                      .PolicyUrl = Game::Settings().GDPR_TERM2_HREF,
                                      .OnTermsOpened = [] { ServerLogs::GDPRClick("term"); },
                                      .OnPolicyOpened = [] { ServerLogs::GDPRClick("policy"); },
                                      .OnClosed = onClosed});
    return consent;
}

void GDPRWindow::SetAccepted()
{
    Game::User().RegisterData().SetIsGDPRConfirmed(true);
}

void GDPRWindow::OpenTermsOfService()
{
    ServerLogs::GDPRClick("term");
    Device::Get().OpenUrl(Game::Settings().GDPR_TERM1_HREF);
}

void GDPRWindow::OpenPrivacyPolicy()
{
    ServerLogs::GDPRClick("policy");
    Device::Get().OpenUrl(Game::Settings().GDPR_TERM2_HREF);
}

}
