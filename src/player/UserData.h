#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "player/UserInfoStats.h"
#include "player/UserRegisterData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class UserAds;
class UserAdvertSavedData;
class UserBank;
class UserBankPacks;
class UserItems;
class UserMaps;
class UserOffers;
class UserQuests;
class UserSettings;
class UserShop;
class UserSocketChannels;
class UserSockets;
struct BaseApiResponse;
struct ServerDrop;
struct ServerUser;

/// The root of one player's profile; the current player's is `Game::User()`, made anew by every load. Its parts wrap
/// the very records that the local provider stores, so a local command shows in them at once.
class UserData : public Lifetime
{
public:
    static constexpr const char* DEFAULT_UID = "-1";
    static constexpr const char* REMOVE_PROFILE_LOCK = "RemoveProfile";

    /// The current player, with the identity stored on the device.
    UserData();

    /// Another player.
    explicit UserData(std::string uid);
    ~UserData();

    /// Null for a record without its info part.
    static std::shared_ptr<UserData> FromServerUser(const std::shared_ptr<ServerUser>& serverUser);

    /// Makes the parts and starts listening to responses. The static data must be loaded.
    void Init();
    void OnLoad();

    /// The current player is only freed by force.
    void Free(bool forceCurrent);
    void Dispose() { Free(true); }

    /// When `serverUser` is the stored record itself, the locations and quests move over to it.
    void Update(const std::shared_ptr<ServerUser>& serverUser, bool byServer);

    /// Drops that come before the game is loaded wait for it.
    void OnServerDrop(const std::vector<ServerDrop>& drops);

    Signal<> Updated;
    void InvokeUpdateUser() { Updated.Emit(); }

    /// Resolved when the load is complete.
    const Promise<>& Inited() const { return inited; }

    UserRegisterData& RegisterData() { return registerData; }
    const UserRegisterData& RegisterData() const { return registerData; }
    const UserInfoStats& InfoStats() const { return infoStats; }

    /// Only the current player has the parts below, from `Init` on; asking for a missing one throws.
    bool HasParts() const { return parts != nullptr; }
    UserItems& Items() const;
    UserSettings& Settings() const;
    UserShop& Shop() const;
    UserBank& Bank() const;
    UserBankPacks& BankPacks() const;
    UserAds& Ads() const;
    UserAdvertSavedData& AdvertData() const;
    UserOffers& Offers() const;
    UserSocketChannels& Channels() const;

    /// Null before `Init` and after `Free`.
    UserSockets* Sockets() const { return sockets.get(); }

    /// These two come with the first profile record that carries them.
    bool HasMaps() const { return maps != nullptr; }
    bool HasQuests() const { return quests != nullptr; }
    UserMaps& Maps() const;
    UserQuests& Quests() const;

    std::string Uid() const;
    bool IsDefaultUid() const { return Uid() == DEFAULT_UID; }
    bool IsCurrent() const;
    bool IsFake() const;
    int Group() const;

    std::string DefaultFreeName() const;
    bool IsDefaultName() const { return firstName.empty(); }
    std::string FirstName() const { return IsDefaultName() ? DefaultFreeName() : firstName; }
    const std::string& LastName() const { return lastName; }
    std::string Name() const { return FirstName(); }
    std::string FullName() const;
    void SetFirstName(std::string value) { firstName = std::move(value); }
    void SetLastName(std::string value) { lastName = std::move(value); }

    bool WasRegisterFromServer() const { return wasRegisterFromServer; }
    std::int64_t RegisterTime() const { return registerTime; }
    const std::string& RegisterVersion() const { return registerVersion; }
    std::int64_t TimeInGame() const;
    std::int64_t LastWasOnline() const;
    bool IsOnlineAvailable(bool checkActive) const;

    bool IsTester() const { return isTester; }
    void SetTester(bool value);

    /// Crash reports are sent only while this holds.
    bool CrashLog = true;

    // These report the current player's names and language to the server.

    static void SaveUserNameAndAvatar();
    static Promise<> SaveUserNameAndAvatarRequest(bool needUpdateFromResponse);
    static void SaveLocale();

    static bool ValidateConfirmString(const std::string& confirm);

    /// Deletes the account on the server and on the device, then restarts the game as a new player.
    void RemoveProfile(const std::string& confirmString);

private:
    struct Parts;

    Parts& OwnParts() const;
    void UpdateIdentity(const ServerUser& user);
    void BindTo(const std::shared_ptr<ServerUser>& stored);
    void UpdateParts(const ServerUser& user, bool byServer);
    void UpdateProgress(const ServerUser& user);
    void HandOutDrops(const BaseApiResponse& response);

    UserRegisterData registerData;
    UserInfoStats infoStats;
    std::shared_ptr<ServerUser> storedRecord;
    std::unique_ptr<Parts> parts;
    std::unique_ptr<UserSockets> sockets;
    std::unique_ptr<UserMaps> maps;
    std::unique_ptr<UserQuests> quests;

    std::string firstName;
    std::string lastName;
    std::string registerVersion;
    std::int64_t registerTime = 0;
    std::int64_t lastWasOnline = 0;
    bool wasRegisterFromServer = false;
    bool isTester = false;
    bool isDisposed = false;

    Promise<> inited;
    Signal<> loaded;
    Subscription responses;
    Subscription onlineTick;
};

}
