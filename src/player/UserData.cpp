/*
 * Keeps one player's profile in step with the responses that reach the game. `Init` subscribes to
 * the updater's signal, and records with this uid then flow through `Update`, which refreshes the
 * identity for any player but touches parts, locations and quests only where parts exist. `Init`
 * has to come before the first `Update`, because it decides whether there are parts. Drops and
 * name changes go out as requests through the service provider, and `Free` ends the subscriptions.
 */
#include "player/UserData.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/GameReloader.h"
#include "core/Locker.h"
#include "engine/base/Strings.h"
#include "foundation/EventController.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "mobile/RateUsController.h"
#include "mobile/analytics/MobileAnalytics.h"
#include "player/ServerDataUpdater.h"
#include "player/UserItems.h"
#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "player/UserSettings.h"
#include "player/UserShop.h"
#include "player/ads/UserAds.h"
#include "player/bank/UserBank.h"
#include "player/bank/UserBankPacks.h"
#include "player/offers/UserOffers.h"
#include "player/static/StaticData.h"
#include "service/network/Operations.h"
#include "service/network/ServerOperations.h"
#include "service/provider/IServiceProvider.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/sockets/UserSockets.h"

#include <stdexcept>

#include <fmt/core.h>

namespace tillwave
{

struct UserData::Parts
{
    explicit Parts(const UserData& user) : Channels(user) {}

    UserSocketChannels Channels;
    UserBank Bank;
    UserItems Items;
    UserAds Ads;
    // Members are built in the order of declaration, so `Bank` has to stay above this line, which
    // takes a reference to it.
    UserBankPacks BankPacks{Bank};
    UserSettings Settings;
    UserShop Shop;
    UserOffers Offers;
    UserAdvertSavedData AdvertData;
};

namespace
{

constexpr int ONLINE_TICK_MILLISECONDS = 60'000;

// Turns an access to a missing part into a `logic_error` instead of a null dereference; `name`
// ends up in the text, as in "The player has no quests yet".
template <class T>
T& Existing(const std::unique_ptr<T>& part, std::string_view name)
{
    if (!part)
        throw std::logic_error(fmt::format("The player has no {} yet", name));
    return *part;
}

UserNameOperation LocaleRequest()
{
    return {.Lang = GameLocalization::Locale(), .TimeZoneOffset = UserNameOperation::LocalTimeZoneOffset()};
}

// Builds on `LocaleRequest`, so saving a name reports the language and time zone as well.
UserNameOperation NameRequest()
{
    UserNameOperation request = LocaleRequest();
    // `FirstName()` falls back to the default name, so a player 42 who never chose one is reported
    // as "Player_42".
    request.FirstName = Game::User().FirstName();
    request.LastName = Game::User().LastName();
    return request;
}

}

UserData::UserData()
{
    registerData.InitCurrent();
}

UserData::UserData(std::string uid) : registerData(std::move(uid)) {}

// Defined here, where `Parts` and the other forward-declared types are complete; `unique_ptr`
// can't delete them from the header.
UserData::~UserData() = default;

std::shared_ptr<UserData> UserData::FromServerUser(const std::shared_ptr<ServerUser>& serverUser)
{
    if (!serverUser || !serverUser->Info)
        return nullptr;
    const auto user = std::make_shared<UserData>(serverUser->Info->Uid);
    user->Init();
    user->Update(serverUser, false);
    return user;
}

void UserData::Init()
{
    isDisposed = false;
    // `Game` must already hold a user with this uid at this point, otherwise no parts are made and
    // the part getters throw.
    if (IsCurrent())
    {
        parts = std::make_unique<Parts>(*this);
        sockets = std::make_unique<UserSockets>();
    }

    responses.Replace(Game::ServerDataUpdater().UpdatedUser.Add(
        this, [this](const std::string& uid, const std::shared_ptr<ServerUser>& serverUser, bool byServer) {
            // The signal carries the records of every player in a response, hence the filter by
            // uid.
            if (uid == Uid())
                Update(serverUser, byServer);
        }));
    EventController::AddListenerOnce<GameEvents::DeleteDataOnGameReload>(this, [this] { Dispose(); });
}

void UserData::OnLoad()
{
    if (IsCurrent())
        inited.Resolve();
    onlineTick.Replace(GameTime::Subscribe(
        this, [this] { IsOnlineAvailable(true); }, ONLINE_TICK_MILLISECONDS));
    loaded.Emit();
    // Cleared so that waiting drops are not handed out again if `OnLoad` runs a second time.
    loaded.Clear();
}

// A repeated call does nothing until `Init` resets the flag.
void UserData::Free(bool forceCurrent)
{
    if (isDisposed || (IsCurrent() && !forceCurrent))
        return;
    isDisposed = true;
    if (sockets)
        sockets->Dispose();
    sockets.reset();
    // The parts object itself is kept, so `HasParts` and the part getters still work after this,
    // unlike `Sockets`, which is null from here on.
    if (parts)
        UserSettings::Clear();
    responses.Dispose();
    onlineTick.Dispose();
}

void UserData::Update(const std::shared_ptr<ServerUser>& serverUser, bool byServer)
{
    if (!serverUser)
        return;
    UpdateIdentity(*serverUser);
    if (parts)
    {
        // Compares pointers, not contents: only the very record held by the local provider is
        // bound. This must precede `UpdateParts`, because binding zeroes the item counters and
        // `UpdateParts` fills them again.
        if (serverUser == LocalServiceProvider::Current().Data().User)
            BindTo(serverUser);
        UpdateParts(*serverUser, byServer);
        UpdateProgress(*serverUser);
    }
    Updated.Emit();
}

void UserData::UpdateIdentity(const ServerUser& user)
{
    // A missing or empty string keeps the old value, so a record can replace a name but never
    // blank it.
    const auto take = [](std::string& field, const std::optional<std::string>& value) {
        if (value && !value->empty())
            field = *value;
    };
    if (user.Info)
    {
        wasRegisterFromServer = user.Info->Register.value_or(wasRegisterFromServer);
        take(firstName, user.Info->FirstName);
        take(lastName, user.Info->LastName);
        lastWasOnline = user.Info->LastWasOnline.value_or(lastWasOnline);
        infoStats.Update(*user.Info);
    }
    // Zero stands for a record without a register time and keeps the known one.
    if (user.RegisterTime != 0)
        registerTime = user.RegisterTime;
    take(registerVersion, user.RegisterVersion);

    if (user.ShowRateUsOnNextWin)
        Game::RateUsController().SetShowRateUsOnNextWin(*user.ShowRateUsOnNextWin);
}

void UserData::BindTo(const std::shared_ptr<ServerUser>& stored)
{
    // `exchange` remembers the new record and yields the previous one, so repeated updates from
    // the same record stop here and leave the counters alone.
    if (std::exchange(storedRecord, stored) == stored)
        return;

    BaseApiResponse& profile = LocalServiceProvider::Current().Data();
    // Without this, items that the new record lacks would keep their counts from the old one.
    parts->Items.Clear();
    if (maps)
    {
        profile.GetMaps();
        // `UserMaps::Rebind` reads through this pointer unchecked, so `stored->Maps` must be set
        // by now.
        maps->Rebind(stored->Maps);
    }
    if (quests)
    {
        profile.GetQuests();
        quests->SetData(stored->Quests);
    }
}

void UserData::UpdateParts(const ServerUser& user, bool byServer)
{
    parts->Bank.Update(user.Bank, byServer);
    if (user.Items)
        parts->Items.Update(*user.Items);
    if (user.Ads)
        parts->Ads.Update(*user.Ads, byServer);
    parts->AdvertData.Update(user.AdvertsData, byServer);
    parts->Settings.Update(user.Settings);

    // `Channels.Update` stands first so that it runs even without sockets; a new subscription is
    // made only when it returns true.
    if (parts->Channels.Update(user.SocketChannels) && sockets)
        sockets->Subscribe(parts->Channels.All);
    if (user.Tester)
        SetTester(*user.Tester);
    if (user.AdvertisingPartners)
        parts->Ads.UpdateSettings(*user.AdvertisingPartners);
}

void UserData::UpdateProgress(const ServerUser& user)
{
    if (user.Maps && maps)
        maps->Update(*user.Maps);
    else if (user.Maps)
        maps = std::make_unique<UserMaps>(user.Maps);

    // Quests are built once from the first record that has them; later `BindTo` moves them to a
    // new stored record.
    if (user.Quests && !quests)
        quests = std::make_unique<UserQuests>(user.Quests);
}

void UserData::OnServerDrop(const std::vector<ServerDrop>& drops)
{
    const bool isLoaded = Game::IsLoaded().Value();
    if (!isLoaded || !parts)
    {
        GameLogger::Info(fmt::format("Got serv Drops, but: Game.Instance.IsLoaded - {}, Items == null - {}",
                                     Strings::FlagText(isLoaded), Strings::FlagText(!parts)));
        // The drops are captured by value, since the caller's vector may be gone by then. The
        // extra frame matters: a repeat that still had to wait would otherwise add itself during
        // the `Emit` in `OnLoad` and be wiped by the `Clear` right after it.
        loaded.Add(this, [this, drops] { Utils::NextFrame().Then(this, [this, drops] { OnServerDrop(drops); }); });
        return;
    }

    GameLogger::Info(fmt::format("Got serv Drops: {}", drops.size()));
    for (const ServerDrop& drop : drops)
    {
        Game::ServiceProvider()
            .RequestPromise(AddServerDropOperation{drop}, true)
            .Then(this, [this](const ResponsePtr& response) { HandOutDrops(*response); })
            .Done();
    }
}

// Hands out the drops named in the response, not those of the request. A visible drop is counted
// and shown, a hidden one is counted only with `NeedAddToUserItems`, and without that flag it
// changes no counter here.
void UserData::HandOutDrops(const BaseApiResponse& response)
{
    Game::ServerDataUpdater().Update(response);
    for (const ServerDrop& drop : response.Drop)
    {
        if (!drop.IsHidden)
            Items().AddAndShow(drop.Items);
        else if (drop.NeedAddToUserItems)
            Items().AddItems(drop.Items);
    }
}

UserData::Parts& UserData::OwnParts() const
{
    // Constness does not pass through `unique_ptr`, which lets the const getters below return
    // parts that can be changed.
    return Existing(parts, "profile");
}

UserItems& UserData::Items() const
{
    return OwnParts().Items;
}

UserSettings& UserData::Settings() const
{
    return OwnParts().Settings;
}

UserShop& UserData::Shop() const
{
    return OwnParts().Shop;
}

UserBank& UserData::Bank() const
{
    return OwnParts().Bank;
}

UserBankPacks& UserData::BankPacks() const
{
    return OwnParts().BankPacks;
}

UserAds& UserData::Ads() const
{
    return OwnParts().Ads;
}

UserAdvertSavedData& UserData::AdvertData() const
{
    return OwnParts().AdvertData;
}

UserOffers& UserData::Offers() const
{
    return OwnParts().Offers;
}

UserSocketChannels& UserData::Channels() const
{
    return OwnParts().Channels;
}

UserMaps& UserData::Maps() const
{
    return Existing(maps, "locations");
}

UserQuests& UserData::Quests() const
{
    return Existing(quests, "quests");
}

std::string UserData::Uid() const
{
    return registerData.Uid().empty() ? DEFAULT_UID : registerData.Uid();
}

// Compares uids rather than objects, so a second `UserData` with the current player's uid counts
// as current too.
bool UserData::IsCurrent() const
{
    return Game::HasUser() && Game::User().Uid() == Uid();
}

bool UserData::IsFake() const
{
    // The default uid "-1" is therefore fake, while text that doesn't parse as a number counts as
    // 0 and is not.
    return Strings::Parse<int>(Uid()).value_or(0) < 0;
}

int UserData::Group() const
{
    return Game::HasStatic() ? Game::Static().Group() : StaticData::DEFAULT_GRP;
}

std::string UserData::DefaultFreeName() const
{
    return IsDefaultUid() ? "Player" : "Player_" + Uid();
}

std::string UserData::FullName() const
{
    // The first name may be the fallback, so player 42 with just a last name gets "Player_42"
    // followed by that name.
    return lastName.empty() ? FirstName() : FirstName() + " " + lastName;
}

std::int64_t UserData::TimeInGame() const
{
    return GameTime::Now() - registerTime;
}

std::int64_t UserData::LastWasOnline() const
{
    return IsCurrent() ? GameTime::Now() : lastWasOnline;
}

bool UserData::IsOnlineAvailable(bool checkActive) const
{
    return !Game::IsSskError() && (!checkActive || Game::IsActive());
}

void UserData::SetTester(bool value)
{
    if (std::exchange(isTester, value) != value)
        GameLogger::Info(fmt::format("TESTER = {}", Strings::FlagText(value)));
}

void UserData::SaveUserNameAndAvatar()
{
    Game::ServiceProvider().MultiRequest(NameRequest());
}

Promise<> UserData::SaveUserNameAndAvatarRequest(bool needUpdateFromResponse)
{
    const Promise<ResponsePtr> answer = Game::ServiceProvider().RequestPromise(NameRequest(), true);
    // Without the update the caller still learns when the request is done, but the response is not
    // applied to the profile.
    return needUpdateFromResponse ? answer.Then(ServerDataUpdater::Apply) : answer.IgnoreValue();
}

void UserData::SaveLocale()
{
    Game::ServiceProvider().MultiRequest(LocaleRequest());
}

bool UserData::ValidateConfirmString(const std::string& confirm)
{
    // Only the configured string is lowercased, so `confirm` has to arrive in lower case to match.
    return confirm == Strings::ToLower(Game::Settings().GetDeleteConfirmStringForLang(GameLocalization::Locale()));
}

void UserData::RemoveProfile(const std::string& confirmString)
{
    if (!ValidateConfirmString(confirmString))
        return;

    Game::Locker().Lock(REMOVE_PROFILE_LOCK);
    // `Finally` comes first in the chain, so the lock covers the advertising id lookup and is
    // released whether or not that succeeds.
    MobileAnalytics::GetAdvertisingId()
        .Finally([] { Game::Locker().Unlock(REMOVE_PROFILE_LOCK); })
        .Then([confirmString](const std::optional<std::string>& advertisingId) {
            return Game::ServiceProvider().RequestPromise(
                DeleteProfileOperation{confirmString, advertisingId.value_or("")}, true);
        })
        .Then([](const std::shared_ptr<DeleteProfileOperation::Response>& response) {
            // The rejection skips the steps below: if the server refuses, the local profile is not
            // deleted and the game does not reload.
            if (!response->Success)
                return Promise<ResponsePtr>::Rejected();
            return Game::ServiceProvider().RequestPromise(DeleteProfileLocalOperation{}, true);
        })
        .Then([] { GameReloader::Reload(true, true); });
}

}
