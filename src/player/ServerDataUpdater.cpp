#include "player/ServerDataUpdater.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "core/ServerData.h"
#include "engine/base/Build.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "foundation/LogMask.h"
#include "foundation/Utils.h"
#include "hud/windows/InfoWindow.h"
#include "mobile/MobileInstallRef.h"
#include "mobile/PlatformMobile.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/ads/UserAds.h"
#include "player/offers/UserOffers.h"
#include "player/static/StaticData.h"
#include "service/network/Operations.h"
#include "service/network/ServerOperations.h"
#include "service/provider/IServiceProvider.h"
#include "service/sockets/UserSockets.h"
#include "service/staticfiles/StaticDataUpdater.h"
#include "social/MobileSocialConnector.h"
#include "ui/windows/WindowsController.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

bool DemandsNewerVersion(const BaseApiResponse& response)
{
    if (response.Version.empty())
        return false;
    const std::optional<int> demanded = Utils::GetIntVersion(response.Version);
    if (!demanded)
    {
        GameLogger::Warning(fmt::format("[Game] server version \"{}\" cannot be read", response.Version));
        return false;
    }
    if (Utils::GetIntVersion(Build::Version()) >= demanded)
        return false;
    GameLogger::Info(fmt::format("[Game] app version = {}", Build::Version()));
    GameLogger::Info("[Game] server version = " + response.Version);
    return true;
}

bool IsOfAnotherSession(const BaseApiResponse& response)
{
    const std::optional<int> own = Game::SessionKey();
    if (!response.Ssk || response.Fstssk || !Game::IsLoaded().Value() || !own || own == response.Ssk)
        return false;
    GameLogger::Info(fmt::format("Game.SessionKey.Value = {}; response.Ssk = {}", *own, *response.Ssk));
    return true;
}

void NameRecord(ServerUser& record, const std::string& uid)
{
    if (!record.Info)
        record.Info = std::make_shared<ServerUserInfo>();
    if (record.Info->Uid.empty())
        record.Info->Uid = uid;
}

void UpdateOffers(const BaseApiResponse& response)
{
    const bool hasOwn = response.User && response.User->RemoteData;
    const std::shared_ptr<ServerServer> remote =
        hasOwn ? response.User->RemoteData : response.GetServerForUserOrDefault();
    if (remote && remote->Offers && Game::User().HasParts())
        Game::User().Offers().Update(*remote->Offers);
}

/// Blanks separate arguments, except between double quotes.
std::vector<std::string> SplitArguments(std::string_view text)
{
    std::vector<std::string> arguments;
    bool quoted = false;
    for (const std::string& piece : Strings::Split(text, '"'))
    {
        if (!piece.empty() && quoted)
            arguments.push_back(piece);
        else if (!piece.empty())
            std::ranges::copy(Strings::Split(piece, ' '), std::back_inserter(arguments));
        quoted = !quoted;
    }
    return arguments;
}

void RunCommand(std::string_view line)
{
    const std::string_view name = line.substr(0, line.find(' '));
    const std::vector<std::string> arguments = SplitArguments(line.substr(std::min(name.size() + 1, line.size())));
    if (name == "/forcechangeuid" && arguments.size() >= 2)
        ServerDataUpdater::OnForceChangeUid(arguments[0], arguments[1]);
    else if (name == "/installref" && !arguments.empty())
        ServerDataUpdater::OnInstallRef(arguments[0]);
}

}

void ServerDataUpdater::Apply(const ResponsePtr& response)
{
    Game::ServerDataUpdater().Update(*response);
}

void ServerDataUpdater::Update(const BaseApiResponse& response)
{
    if (!Game::HasUser() || !Game::HasServiceProvider() || !Game::ServiceProvider().IsValid())
        return;
    if (DemandsNewerVersion(response))
        return Game::OnVersionError();
    if (IsOfAnotherSession(response))
        return Game::OnSskError();

    if (response.NeedGroup)
    {
        Game::Static().ChangeGroup(*response.NeedGroup);
        StaticDataUpdater::Update();
    }

    const Ref<UserSockets> sockets = Game::User().Sockets();
    if (sockets)
        sockets->StartDelaySubscribing();
    UpdatePlayer(response);
    if (response.ResetMoves.value_or(false))
        ResetMoves();
    MobileSocialConnector::UpdateAdvertProfile(response);
    CheckServerMessages(response);
    CheckPayment(response);
    if (sockets)
        sockets->StopDelaySubscribing();
}

void ServerDataUpdater::UpdatePlayer(const BaseApiResponse& response)
{
    UserData& user = Game::User();
    UpdateUsers(response);
    if (response.ServerAdvert && user.HasParts())
        user.Ads().OnServerAd(*response.ServerAdvert);
    UpdatedUser.Emit(user.Uid(), response.User, !response.IsLocal);

    if (response.DebugConsole)
        Game::SetIsDebugConsole(*response.DebugConsole);
    if (response.Tester)
        user.SetTester(*response.Tester);
    if (!response.Server.empty())
        Game::Server().Update(response.Server, !response.IsLocal, response.IsSyncProfile());
    UpdateOffers(response);
}

void ServerDataUpdater::UpdateUsers(const BaseApiResponse& response)
{
    const std::string ownUid = Game::User().Uid();
    if (const std::shared_ptr<ServerUser> own = response.Users.ValueOr(ownUid))
    {
        if (own->Info && !response.IsLocal)
            Game::ServiceProvider().RequestPromise(SaveUserInfoStatsOperation{*own->Info}, true).Done();
        NameRecord(*own, ownUid);
        UpdatedUser.Emit(ownUid, own, true);
    }

    for (const auto& [uid, record] : response.Users)
    {
        if (uid == ownUid || !record)
            continue;
        NameRecord(*record, uid);
        UpdatedUser.Emit(uid, record, !response.IsLocal);
    }
}

void ServerDataUpdater::CheckServerMessages(const BaseApiResponse& response)
{
    if (response.Message.starts_with('/'))
        return RunCommand(response.Message);
    if (!Game::IsLoaded().Value() || (response.Message.empty() && response.MessageKey.empty()))
        return;
    InfoWindow::Of(Game::Localize("attention"),
                   response.Message.empty() ? Game::Localize(response.MessageKey) : response.Message);
}

void ServerDataUpdater::CheckPayment(const BaseApiResponse& response)
{
    if (response.Payment.empty() || !Game::User().HasParts())
        return;

    // The device holds the true profile, so what the server pays out is stored there as well as counted, or the
    // counters would differ from it and the next start would lose it.
    ItemCounts paid;
    for (const ItemCount& itemCount : response.Payment)
        paid.push_back(itemCount.CheckAlternatives());
    const ServerDrop stored{.Action = "payment", .Items = paid, .IsHidden = true};
    Game::ServiceProvider().RequestPromise(AddServerDropOperation{stored}).Done();
    Game::User().Items().AddItems(paid);
    paymentPromise = WaitToUnlockPayment().Then([] { return Game::Windows().WhenAllClosed(); });
}

void ServerDataUpdater::ResetMoves()
{
    Game::ServiceProvider().RequestPromise(LocalResetMovesOperation{}, true).Then(Apply);
}

void ServerDataUpdater::OnForceChangeUid(const std::string& uid, const std::string& authKey)
{
    if (uid.empty() || authKey.empty())
        return;
    Game::User().RegisterData().ChangeUid(uid, authKey);

    const auto reload = [] { GameReloader::Reload(true, true); };
    if (Game::IsLoaded().Value())
        reload();
    else
        Game::GameLoadingPromise().Then([] { return Utils::NextFrame(); }).Then(reload);
    GameLogger::Info(fmt::format("forcechangeuid = {} {}", uid, LogMask::AllButTail(authKey)));
}

void ServerDataUpdater::OnInstallRef(const std::string& installRef)
{
    if (const Ref<PlatformMobile> mobile = Game::Mobile())
        mobile->InstallRef().UpdateRef(installRef);
}

Promise<> ServerDataUpdater::WaitToUnlockPayment() const
{
    return paymentLock.value_or(Promise<>::Resolved());
}

void ServerDataUpdater::LockPaymentPromise()
{
    UnlockPaymentPromise();
    paymentLock.emplace();
}

void ServerDataUpdater::LockPaymentByPromise(const Promise<>& promise)
{
    LockPaymentPromise();
    promise.Then(this, [this, lock = *paymentLock] {
        if (paymentLock == lock)
            UnlockPaymentPromise();
    });
}

void ServerDataUpdater::UnlockPaymentPromise()
{
    if (const std::optional<Promise<>> lock = std::exchange(paymentLock, std::nullopt))
        lock->Resolve();
}

}
