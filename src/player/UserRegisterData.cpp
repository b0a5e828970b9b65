/*
 * Loads, repairs and saves the identity kept on this device, and reports new advertising,
 * attribution and push ids to the server. Loading reads the protected record, fills its empty
 * fields from separately kept mirrors, and drops an identity that can no longer log in;
 * InitCurrent then announces a valid uid. ChangeUid and Register change the record in memory first
 * and then write it and the mirrors through Store, which writes nothing for a foreign uid.
 */
#include "player/UserRegisterData.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "engine/base/Strings.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/LogMask.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/ProtectedStorage.h"
#include "player/UserData.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <utility>

namespace tillwave
{

namespace
{

constexpr const char* GDPR_KEY = "gdpr";
constexpr const char* LOCALE_KEY = "locale";

/// True when `field` was empty and no longer is.
bool FillEmpty(std::string& field, const std::string& mirrored)
{
    // A value already in the record wins over its mirror. An empty mirror does not count as a
    // repair, so it causes no save.
    if (!field.empty() || mirrored.empty())
        return false;
    field = mirrored;
    return true;
}

/// True, and logged, when the id is another one.
bool ChangeId(std::string& id, const std::string& value, const std::string& name)
{
    // The new value is stored whatever the answer, and the old one is compared with it. Setting
    // the same id twice therefore reports it once, while clearing an id counts as a change.
    if (std::exchange(id, value) == value)
        return false;
    GameLogger::Info("save " + name + " " + LogMask::AllButTail(value));
    return true;
}

}

void RegisterDataFile::Describe(Fields<RegisterDataFile>& fields)
{
    // These names are the keys inside the stored JSON; a renamed one would no longer match the
    // records already on devices.
    fields.Add("uid", &RegisterDataFile::Uid);
    fields.Add("auth_key", &RegisterDataFile::AuthKey);
    fields.Add("muid", &RegisterDataFile::MobileUid);
    fields.Add("mauth_key", &RegisterDataFile::MobileAuthKey);
}

void UserRegisterData::InitCurrent()
{
    LoadUidAndAuthKey();
    // The default uid stands for no account, so listeners are not told of it.
    if (HasValidUid())
        OnChangeUid.Emit(Uid());
}

bool UserRegisterData::HasValidUid() const
{
    return !Uid().empty() && Uid() != UserData::DEFAULT_UID;
}

void UserRegisterData::ChangeUid(const std::string& uid, const std::string& authKey)
{
    // Store writes out the whole record, so both fields must be in it before the call; otherwise
    // the mirrors would be new and the record old.
    dataFile.Uid = uid;
    dataFile.AuthKey = authKey;
    Store(UID_KEY, uid, AUTH_KEY_KEY, authKey);
    // Emitted last, when the key that belongs to the uid is in place as well.
    OnChangeUid.Emit(uid);
}

void UserRegisterData::Register(const std::string& mobileUid, const std::string& mobileAuthKey,
                                std::optional<bool> showGdpr)
{
    dataFile.MobileUid = mobileUid;
    dataFile.MobileAuthKey = mobileAuthKey;
    needShowGdpr = showGdpr;
    SetIsGDPRConfirmed(false);
    Store(MOBILE_UID_KEY, mobileUid, MOBILE_AUTH_KEY_KEY, mobileAuthKey);
}

bool UserRegisterData::IsGDPRConfirmed() const
{
    return Preferences::Get().GetInt(GDPR_KEY) > 0;
}

void UserRegisterData::SetIsGDPRConfirmed(bool confirmed)
{
    Preferences::Get().SetInt(GDPR_KEY, confirmed);
}

std::optional<std::string> UserRegisterData::GetLocale()
{
    const Preferences& preferences = Preferences::Get();
    // Asking for the key first tells a locale that was never saved from one that was saved as an
    // empty text.
    return preferences.HasKey(LOCALE_KEY) ? std::optional(preferences.GetString(LOCALE_KEY)) : std::nullopt;
}

void UserRegisterData::SaveLocale(const std::string& locale)
{
    Preferences::Get().SetString(LOCALE_KEY, locale);
}

void UserRegisterData::SetAdvertisingId(const std::string& value)
{
    if (!ChangeId(advertisingId, value, "AdvertisingId"))
        return;
    IServiceProvider& provider = Game::ServiceProvider();
    GameLogger::Info("Game.ServiceProvider = " + Strings::TypeName(typeid(provider)));
    provider.MultiRequest(UserNameOperation{.AdvertId = value,
                                            .Lang = GameLocalization::Locale(),
                                            .TimeZoneOffset = UserNameOperation::LocalTimeZoneOffset()});
}

void UserRegisterData::SetAttributionId(const std::string& value)
{
    if (ChangeId(attributionId, value, "AttributionId"))
        Game::ServiceProvider().MultiRequest(UserNameOperation{.AttributionId = value});
}

void UserRegisterData::SetPushToken(const std::string& value)
{
    if (!ChangeId(pushToken, value, "PushToken"))
        return;
    Game::ServiceProvider().MultiRequest(UserNameOperation{.PushToken = value,
                                                           .Lang = GameLocalization::Locale(),
                                                           .TimeZoneOffset = UserNameOperation::LocalTimeZoneOffset()});
}

void UserRegisterData::LoadUidAndAuthKey()
{
    // The record must be read before the mirrors, because they fill only the fields it leaves
    // empty.
    LoadRegisterFile();

    const Preferences& plain = Preferences::Get();
    const ProtectedStorage& secrets = ProtectedStorage::Get();
    // With no mirrored uid this falls back to the default one, which HasValidUid refuses.
    bool filled = FillEmpty(dataFile.Uid, plain.GetString(UID_KEY, UserData::DEFAULT_UID));
    // The operator does not short-circuit, so each field gets its turn even when an earlier one
    // was filled.
    filled |= FillEmpty(dataFile.MobileUid, plain.GetString(MOBILE_UID_KEY));
    filled |= FillEmpty(dataFile.MobileAuthKey, secrets.Read(MOBILE_AUTH_KEY_KEY).value_or(""));
    filled |= FillEmpty(dataFile.AuthKey, secrets.Read(AUTH_KEY_KEY).value_or(""));

    // The keys live apart from the ids, and an id whose key is lost can never log in again: the device registers
    // anew, and the progress stored on it goes on under the new account. So too when the game's own server has lost
    // its database, and refuses the account that it no longer knows.
    const auto& ownServerKnows = BuildSettings::Instance().OwnServerKnows;
    // Judged after the mirrors have been tried. A device with neither id nor key is merely
    // unregistered, not lost; only an id without its key counts.
    const bool isLost = !dataFile.MobileUid.empty() && dataFile.MobileAuthKey.empty();
    // The server check is optional, and is asked only about a valid uid.
    if (isLost || (HasValidUid() && ownServerKnows && !ownServerKnows(dataFile.Uid, dataFile.AuthKey)))
    {
        GameLogger::Warning(isLost ? "[UserRegisterData] The keys of this device are lost; it registers again"
                                   : "[UserRegisterData] The game's own server no longer knows this device's account; "
                                     "it registers again, and the progress kept here goes on under the new account");
        Forget();
        // Forget has erased the stored record, so the fresh one has to be written even if no field
        // was filled from a mirror.
        filled = true;
    }
    if (filled)
        SaveRegisterFile();

    // Done after the repair, so that the keys in use are the ones masked in the log; keys that
    // arrive later are added by Store.
    LogMask::AddSecret(dataFile.AuthKey);
    LogMask::AddSecret(dataFile.MobileAuthKey);
}

void UserRegisterData::EraseStored()
{
    for (const char* key : {REGISTER_DATA_FILE, AUTH_KEY_KEY, MOBILE_AUTH_KEY_KEY})
        ProtectedStorage::Get().Erase(key);
    for (const char* key : {UID_KEY, MOBILE_UID_KEY})
        Preferences::Get().DeleteKey(key);
}

void UserRegisterData::Forget()
{
    // The mirrors too, or the next load would bring the old ids back.
    EraseStored();
    // The fields not named here become empty, so both keys and the device's uid go together with
    // the account.
    dataFile = {.Uid = UserData::DEFAULT_UID};
}

void UserRegisterData::LoadRegisterFile()
{
    try
    {
        // A missing record is read as an empty object and a damaged one ends in the handler below;
        // either way the mirrors can still fill the fields.
        dataFile = FromJsonText<RegisterDataFile>(ProtectedStorage::Get().Read(REGISTER_DATA_FILE).value_or("{}"));
    }
    catch (const JsonError&)
    {
        dataFile = {};
    }
}

void UserRegisterData::SaveRegisterFile() const
{
    ProtectedStorage::Get().Write(REGISTER_DATA_FILE, ToJsonText(dataFile));
}

void UserRegisterData::Store(const char* idKey, const std::string& id, const char* secretKey,
                             const std::string& secret) const
{
    // Masking comes before the early return, so another player's key is kept out of the log too.
    LogMask::AddSecret(secret);
    if (foreignUid)
        return;
    Preferences::Get().SetString(idKey, id);
    ProtectedStorage::Get().Write(secretKey, secret);
    SaveRegisterFile();
}

}
