// The envelope that every answer shares. `BaseApiResponse` is also the root of the profile stored on the device.
#pragma once

#include "engine/base/Fields.h"
#include "service/serverobjects/ServerUser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct BaseApiResponse;
struct MetaPaymentWrapper;
struct ServerAdmin;
struct ServerLastJackpotWinner;
struct UserServerAdvert;

using ResponsePtr = std::shared_ptr<BaseApiResponse>;

/// By uid; never null.
using ServerParts = OrderedMap<std::string, std::shared_ptr<ServerServer>>;

/// An account in brief, as the server knows it from another device or a social network.
struct ServerRemoteUser
{
    std::string Uid;
    std::string AuthKey;
    int Level = 0;
    std::string FirstName;
    int LastWasOnline = 0;
    int Exp = 0;
    std::string Avatar;
    int Money = 0;

    static void Describe(Fields<ServerRemoteUser>& fields);
};

struct BaseResponse
{
    /// Not empty when the command failed.
    std::string Error;
    std::string Warning;
    /// The lowest application version that the server accepts.
    std::string Version;
    std::int64_t TimeStamp = 0;
    std::optional<int> Ssk;
    /// Replaces the game's session key.
    std::optional<int> Fstssk;
    bool IsLocal = false;
    OrderedMap<int, ServerItemInfo> ChangeItems;
    std::optional<bool> ProfileChanged;
    std::optional<ServerRemoteUser> RemoteProfile;

    /// Takes over the server's time and a first session key.
    void OnParsed() const;

    static void Describe(Fields<BaseResponse>& fields);
};

struct BaseApiResponse : BaseResponse
{
    std::optional<bool> IsSync;
    /// Analytics events by partner code.
    OrderedMap<std::string, RawJson> Events;
    std::optional<bool> Tester;
    std::optional<bool> ResetMoves;
    std::optional<bool> DebugConsole;
    std::shared_ptr<ServerUser> User;
    /// By uid; never null.
    OrderedMap<std::string, std::shared_ptr<ServerUser>> Users;
    std::vector<ServerDrop> Drop;
    /// The answers to the commands of a batch, in order; never null.
    std::vector<ResponsePtr> Responses;
    std::string Message;
    std::string MessageKey;
    std::optional<bool> GDPR;
    std::shared_ptr<UserServerAdvert> ServerAdvert;
    std::vector<ItemCount> Payment;
    /// By product id; never null.
    OrderedMap<std::string, std::shared_ptr<MetaPaymentWrapper>> MetaPayments;

    /// In the stored profile: for each product, the store transaction that was credited last.
    OrderedMap<std::string, std::string> CreditedPurchases;
    ServerParts Server;
    std::shared_ptr<ServerAdmin> Admin;
    /// By network code.
    OrderedMap<std::string, ServerRemoteUser> Profiles;
    std::optional<int> NeedGroup;
    std::string NextUserState;
    bool NeedUpdateLevelData = false;
    std::shared_ptr<ServerLastJackpotWinner> LastJackpotWinner;

    bool IsSyncProfile() const { return IsSync.value_or(false); }

    // These make the part, and the user, when it is missing.
    ServerUser& GetUser();
    ServerMaps& GetMaps();
    ServerItems& GetItems();
    ServerUserInfo& GetInfo();
    ServerUserBank& GetUserBank();
    SettingValues& GetSettings();
    ServerQuests& GetQuests();
    /// The user's own server part; at first use, the current player's entry of `Server` if there is one.
    ServerServer& GetRemote();

    /// The current player's entry of `Server`, or null.
    std::shared_ptr<ServerServer> GetServerForUserOrDefault() const;
    /// The items of all drops.
    std::vector<ItemCount> GetDrop() const;

    // Called on the stored profile. A random pack is replaced by what it rolls; with `needInfo` the resulting counts
    // are noted in `response`, which may be null.
    void AddItem(const ItemCount& itemCount, BaseApiResponse* response, bool needInfo);
    void AddItems(const std::vector<ItemCount>& items, BaseApiResponse* response, bool needInfo);
    /// Also lists what was added as one hidden drop of `response`.
    void DropItems(const std::vector<ItemCount>& items, const std::string& action, BaseApiResponse* response,
                   bool needInfo);

    /// Replaces what the server drops for the current player by its alternative, where that applies.
    void FixServerDrop();

    static void Describe(Fields<BaseApiResponse>& fields);
};

}
