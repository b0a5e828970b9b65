/*
 * Builds up the answer tree on demand, puts items into it and binds its fields to their JSON keys.
 * The getters chain through `GetUser`, so asking for a part also makes what lies above it. Item
 * changes go through `Delivery`, which swaps alternatives, opens packs and writes to the profile
 * first and then to the optional response. The `Describe` methods hold the key names.
 */
#include "service/network/Response.h"

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/JsonConverters.h"
#include "player/UserData.h"
#include "player/ads/UserServerAdvert.h"
#include "player/bank/MetaPayment.h"
#include "player/static/Drop.h"
#include "player/static/Item.h"
#include "service/serverobjects/NullWhenEmpty.h"
#include "service/serverobjects/ServerEvents.h"

#include <fmt/core.h>

#include <algorithm>

namespace tillwave
{
namespace
{

// The pointer comes by reference, so a part made here stays in its owner and later calls get the
// same one.
template <class Part>
Part& Ensure(std::shared_ptr<Part>& part)
{
    if (!part)
        part = std::make_shared<Part>();
    return *part;
}

/// Puts items into a profile, opening the random packs among them.
class Delivery
{
public:
    Delivery(BaseApiResponse& profile, BaseApiResponse* response) : profile(profile), response(response) {}

    /// Gives what was delivered: the item, or what the pack rolled.
    ItemCounts Add(const ItemCount& offered, bool needInfo, bool needInfoOfRolled)
    {
        // The swap comes before the look-up, so an alternative that is itself a pack gets opened.
        // An id without an `Item` is no pack and goes into the profile as it stands.
        const ItemCount given = offered.CheckAlternatives();
        const Item* item = given.Item();
        if (const Drop* drop = item ? item->Drop() : nullptr)
            return Open(*drop, given, needInfoOfRolled);

        profile.GetItems().AddItem(given.ItemId, given.Count);
        if (response && needInfo)
            response->GetItems().InfoItem(given.ItemId);
        return {given};
    }

private:
    // Rolls each pack separately: a count of 3 calls `GenerateForUser` three times, a count of 0
    // gives an empty list. What comes out goes back through `Add`, so a pack inside a pack is
    // opened too.
    ItemCounts Open(const Drop& drop, const ItemCount& packs, bool needInfo)
    {
        // `opening` is the chain of packs being opened right now. When A rolls B and B rolls A,
        // the inner A is found here and gives nothing; without this the recursion could go on
        // without end.
        if (std::ranges::count(opening, &drop) > 0)
        {
            GameLogger::Error(fmt::format("[BaseApiResponse] Item {} drops itself", packs.ItemId));
            return {};
        }

        opening.push_back(&drop);
        ItemCounts rolled;
        for (int pack = 0; pack < packs.Count; ++pack)
            for (const ItemCount& itemCount : drop.GenerateForUser())
            {
                Add(itemCount, needInfo, true);
                rolled.push_back(itemCount);
            }
        // Taken off again, so that only nesting is refused: a pack that rolls B twice opens both.
        opening.pop_back();
        return rolled;
    }

    BaseApiResponse& profile;
    BaseApiResponse* response;
    std::vector<const Drop*> opening;
};

}

// The answer of `GetSNUserInfoOperation` inherits these keys beside those of `BaseResponse`, so a
// new key must not repeat one from there.
void ServerRemoteUser::Describe(Fields<ServerRemoteUser>& fields)
{
    fields.Add<NullWhenEmpty>("uid", &ServerRemoteUser::Uid, Write::Always);
    fields.Add<NullWhenEmpty>("auth_key", &ServerRemoteUser::AuthKey, Write::Always);
    fields.Add("level", &ServerRemoteUser::Level, Write::Always);
    fields.Add<NullWhenEmpty>("fn", &ServerRemoteUser::FirstName, Write::Always);
    fields.Add("rt", &ServerRemoteUser::LastWasOnline, Write::Always);
    fields.Add("exp", &ServerRemoteUser::Exp, Write::Always);
    fields.Add<NullWhenEmpty>("avatar", &ServerRemoteUser::Avatar, Write::Always);
    fields.Add("money", &ServerRemoteUser::Money, Write::Always);
}

void BaseResponse::OnParsed() const
{
    GameTime::UpdateFromServer(TimeStamp);
    // Tests presence, not value: a key of 0 is still taken over, while an answer without `fstssk`
    // leaves the session key alone.
    if (Fstssk)
        Game::SetSessionKey(Fstssk);
}

void BaseResponse::Describe(Fields<BaseResponse>& fields)
{
    fields.Add("error", &BaseResponse::Error);
    fields.Add("warn", &BaseResponse::Warning);
    fields.Add("fv", &BaseResponse::Version);
    fields.Add("tm", &BaseResponse::TimeStamp);
    fields.Add("ssk", &BaseResponse::Ssk);
    fields.Add("fstssk", &BaseResponse::Fstssk);
    fields.Add("is_local", &BaseResponse::IsLocal);
    fields.Add("c_items", &BaseResponse::ChangeItems);
    fields.Add("profile_changed", &BaseResponse::ProfileChanged);
    fields.Add("remote_profile", &BaseResponse::RemoteProfile);
}

// Makes an empty user when there is none. On the stored profile that matters: the sign-in takes a
// profile with a `User` for an existing player, so code that runs earlier must test `User` first
// instead of calling this or a getter built on it.
ServerUser& BaseApiResponse::GetUser()
{
    return Ensure(User);
}

ServerMaps& BaseApiResponse::GetMaps()
{
    return Ensure(GetUser().Maps);
}

ServerItems& BaseApiResponse::GetItems()
{
    return Ensure(GetUser().Items);
}

ServerUserInfo& BaseApiResponse::GetInfo()
{
    return Ensure(GetUser().Info);
}

ServerUserBank& BaseApiResponse::GetUserBank()
{
    return Ensure(GetUser().Bank);
}

SettingValues& BaseApiResponse::GetSettings()
{
    return GetUser().Settings;
}

ServerQuests& BaseApiResponse::GetQuests()
{
    return Ensure(GetUser().Quests);
}

ServerServer& BaseApiResponse::GetRemote()
{
    std::shared_ptr<ServerServer>& remote = GetUser().RemoteData;
    // The pointer is shared, not copied: an edit through `GetRemote` also shows in the entry of
    // `Server`. Once `RemoteData` is set, `Server` is not consulted again.
    if (!remote)
        remote = GetServerForUserOrDefault();
    return Ensure(remote);
}

std::shared_ptr<ServerServer> BaseApiResponse::GetServerForUserOrDefault() const
{
    return Game::HasUser() ? Server.ValueOr(Game::User().Uid()) : nullptr;
}

std::vector<ItemCount> BaseApiResponse::GetDrop() const
{
    ItemCounts items;
    for (const ServerDrop& drop : Drop)
        items.insert(items.end(), drop.Items.begin(), drop.Items.end());
    return items;
}

void BaseApiResponse::AddItem(const ItemCount& itemCount, BaseApiResponse* response, bool needInfo)
{
    // The last argument is fixed: what a pack rolls is noted in `response` even when `needInfo` is
    // false. `DropItems` passes `needInfo` for both.
    Delivery(*this, response).Add(itemCount, needInfo, true);
}

void BaseApiResponse::AddItems(const std::vector<ItemCount>& items, BaseApiResponse* response, bool needInfo)
{
    for (const ItemCount& itemCount : items)
        AddItem(itemCount, response, needInfo);
}

void BaseApiResponse::DropItems(const std::vector<ItemCount>& items, const std::string& action,
                                BaseApiResponse* response, bool needInfo)
{
    ServerDrop drop{.Action = action, .IsHidden = true};
    // A plain item adds one entry, a pack the entries it rolled: one item and a pack that rolls
    // two make three.
    for (const ItemCount& itemCount : items)
        for (const ItemCount& delivered : Delivery(*this, response).Add(itemCount, needInfo, needInfo))
            drop.Items.push_back(delivered);
    if (response)
        response->Drop.push_back(std::move(drop));
}

void BaseApiResponse::FixServerDrop()
{
    const std::shared_ptr<ServerServer> part = GetServerForUserOrDefault();
    if (!part)
        return;
    // The entries are changed in place through the shared part, so the player's entry of `Server`
    // holds the alternatives afterwards.
    for (ServerDrop& drop : part->Drop)
        for (ItemCount& itemCount : drop.Items)
            itemCount = itemCount.CheckAlternatives();
}

void BaseApiResponse::Describe(Fields<BaseApiResponse>& fields)
{
    fields.Inherit<BaseResponse>();
    fields.Add("sync", &BaseApiResponse::IsSync);
    fields.Add("events", &BaseApiResponse::Events);
    fields.Add<BoolConverter>("tester", &BaseApiResponse::Tester);
    fields.Add<BoolConverter>("reset_moves", &BaseApiResponse::ResetMoves);
    fields.Add<BoolConverter>("debug_console", &BaseApiResponse::DebugConsole);
    fields.Add("user", &BaseApiResponse::User);
    fields.Add<WithoutNulls>("users", &BaseApiResponse::Users);
    fields.Add("drop", &BaseApiResponse::Drop);
    fields.Add<WithoutNulls>("responses", &BaseApiResponse::Responses);
    fields.Add("message", &BaseApiResponse::Message);
    fields.Add("message_key", &BaseApiResponse::MessageKey);
    fields.Add<BoolConverter>("gdpr", &BaseApiResponse::GDPR);
    fields.Add("show_adv", &BaseApiResponse::ServerAdvert);
    fields.Add("payment", &BaseApiResponse::Payment);
    fields.Add<WithoutNulls>("meta_payments", &BaseApiResponse::MetaPayments);
    fields.Add("credited", &BaseApiResponse::CreditedPurchases);
    fields.Add<WithoutNulls>("serv", &BaseApiResponse::Server);
    fields.Add("admin", &BaseApiResponse::Admin);
    fields.Add("profiles", &BaseApiResponse::Profiles);
    fields.Add("need_grp", &BaseApiResponse::NeedGroup);
    fields.Add("user_state", &BaseApiResponse::NextUserState);
    fields.Add("update_level_delta", &BaseApiResponse::NeedUpdateLevelData);
    fields.Add("lastGashaponJackpot", &BaseApiResponse::LastJackpotWinner);
}

}
