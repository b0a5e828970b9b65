#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Fields.h"

#include <optional>
#include <string>

namespace tillwave
{

struct RegisterDataFile
{
    std::string Uid;
    std::string AuthKey;
    std::string MobileUid;
    std::string MobileAuthKey;

    static void Describe(Fields<RegisterDataFile>& fields);
};

/// Who the player is on this device: the account, the device's registration, consent, and the ids reported to the
/// server. The record and both keys are kept in protected storage; only the two uids are plain preferences.
class UserRegisterData
{
public:
    static constexpr const char* REGISTER_DATA_FILE = "register_data";
    static constexpr const char* UID_KEY = "uid";
    static constexpr const char* AUTH_KEY_KEY = "auth_key";
    static constexpr const char* MOBILE_UID_KEY = "muid";
    static constexpr const char* MOBILE_AUTH_KEY_KEY = "mauth_key";

    /// With a uid it stands for another player, and never touches storage.
    explicit UserRegisterData(std::optional<std::string> uid = {}) : foreignUid(std::move(uid)) {}

    Signal<const std::string&> OnChangeUid;

    /// Loads the stored identity.
    void InitCurrent();
    /// Erases the stored identity, with the mirrors of its ids and keys.
    static void EraseStored();

    const std::string& Uid() const { return foreignUid ? *foreignUid : dataFile.Uid; }
    const std::string& AuthKey() const { return dataFile.AuthKey; }
    const std::string& MobileUid() const { return dataFile.MobileUid; }
    const std::string& MobileAuthKey() const { return dataFile.MobileAuthKey; }
    bool HasValidUid() const;

    void ChangeUid(const std::string& uid, const std::string& authKey);

    /// A new registration asks for consent again.
    void Register(const std::string& mobileUid, const std::string& mobileAuthKey, std::optional<bool> showGdpr);

    /// Unset unless the device registered in this load.
    std::optional<bool> NeedShowGDPR() const { return needShowGdpr; }
    bool IsGDPRConfirmed() const;
    void SetIsGDPRConfirmed(bool confirmed);

    static std::optional<std::string> GetLocale();
    static void SaveLocale(const std::string& locale);

    // Setting one of the first three to a new value reports it to the server.

    const std::string& AdvertisingId() const { return advertisingId; }
    const std::string& AttributionId() const { return attributionId; }
    const std::string& PushToken() const { return pushToken; }
    const std::string& InstallRef() const { return installRef; }
    void SetAdvertisingId(const std::string& value);
    void SetAttributionId(const std::string& value);
    void SetPushToken(const std::string& value);
    void SetInstallRef(const std::string& value) { installRef = value; }

private:
    void LoadUidAndAuthKey();
    /// Leaves the account and the device's registration, so that the device registers again.
    void Forget();
    void LoadRegisterFile();
    void SaveRegisterFile() const;

    /// Saves the record, and mirrors an id and its key beside it in case the record gets damaged.
    void Store(const char* idKey, const std::string& id, const char* secretKey, const std::string& secret) const;

    std::optional<std::string> foreignUid;
    RegisterDataFile dataFile;
    std::optional<bool> needShowGdpr;
    std::string advertisingId;
    std::string attributionId;
    std::string pushToken;
    std::string installRef;
};

}
