#include "hud/windows/GDPRWindow.h"

#include "core/Game.h"
#include "foundation/Settings.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "platform/device/Device.h"
#include "platform/phone/TermsDialog.h"
#include "player/UserData.h"
#include "service/ServerLogs.h"
#include "social/SocialNetwork.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

bool IsNeeded()
{
    return Game::Social().IsMobile() && !Game::User().RegisterData().IsGDPRConfirmed();
}

bool IsShown()
{
    return Game::User().RegisterData().NeedShowGDPR().value_or(Game::Settings().GDPRDefaultValue);
}

}

Promise<> GDPRWindow::GDPRCheck()
{
    if (!IsNeeded())
        return Promise<>::Resolved();
    if (IsShown())
        return Of();
    SetAccepted();
    return Promise<>::Resolved();
}

bool GDPRWindow::IsAwaited()
{
    return Game::HasUser() && IsNeeded() && IsShown();
}

Promise<> GDPRWindow::Of()
{
    const Promise<> consent;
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
    // The banner held back meanwhile may show now.
    if (PlayInterstitialController* adverts = Game::PlayInterstitial())
        adverts->WakeUp();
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
