/*
 * Loads the build's settings once per process, hides their secrets from the log, and answers which
 * server and ids apply to this kind of build. Instance() is the way in for the static queries and
 * GameConsts alike, so whichever is called first triggers the load.
 */
#include "foundation/BuildSettings.h"

#include "engine/assets/Content.h"
#include "engine/base/Process.h"
#include "foundation/LogMask.h"

#include <cstdlib>

namespace tillwave
{

// The order follows the enumerators, so a name's position equals its value: "Test" is at 2, as is
// ServerTypeEnum::Test.
std::vector<std::string_view> EnumNames(ServerTypeEnum)
{
    return {"None", "Release", "Test"};
}

std::vector<std::string_view> EnumNames(GameTypeEnum)
{
    return {"None", "Game", "Editor"};
}

// Ties each key of the record to its field. OwnServerKnows is absent because it is a function set
// at run time.
void BuildSettings::Describe(Fields<BuildSettings>& fields)
{
    fields.Add("serverType", &BuildSettings::ServerType);
    fields.Add("gameType", &BuildSettings::GameType);
    fields.Add("releaseServer", &BuildSettings::ReleaseServer);
    fields.Add("testServer", &BuildSettings::TestServer);
    fields.Add("signingSalt", &BuildSettings::SigningSalt);
    fields.Add("purchaseSalt", &BuildSettings::PurchaseSalt);
    fields.Add("localAuthKey", &BuildSettings::LocalAuthKey);
    fields.Add("appId", &BuildSettings::AppId);
    fields.Add("storePage", &BuildSettings::StorePage);
    fields.Add("attributionDevKey", &BuildSettings::AttributionDevKey);
    fields.Add("appOpenAdUnitId", &BuildSettings::AppOpenAdUnitId);
    fields.Add("facebookAppId", &BuildSettings::FacebookAppId);
    fields.Add("googleSignInClientId", &BuildSettings::GoogleSignInClientId);
    fields.Add("graphApiUrl", &BuildSettings::GraphApiUrl);
    fields.Add("vkCommunityUrl", &BuildSettings::VkCommunityUrl);
    fields.Add("okGroupUrl", &BuildSettings::OkGroupUrl);
    fields.Add("facebookPagesUrl", &BuildSettings::FacebookPagesUrl);
    fields.Add("mmCommunityUrl", &BuildSettings::MmCommunityUrl);
}

BuildSettings& BuildSettings::Instance()
{
    if (BuildSettings* existing = Process::Find<BuildSettings>())
        return *existing;

    auto settings = std::make_shared<BuildSettings>(Content::ReadRecord<BuildSettings>("build.json"));
    // An unset or empty variable leaves the salt from the record in force.
    if (const char* salt = std::getenv("TILLWAVE_SIGNING_SALT"); salt && *salt)
        settings->SigningSalt = salt;
    // This follows the override so that the salt actually in use is masked, and precedes Provide
    // so that the settings are published only once their secrets are registered.
    for (const std::string& secret :
         {settings->SigningSalt, settings->PurchaseSalt, settings->LocalAuthKey, settings->AttributionDevKey})
        LogMask::AddSecret(secret);
    return Process::Provide<BuildSettings>(std::move(settings));
}

void BuildSettings::OverrideServer(const std::string& address)
{
    // Both addresses change, so test and release builds are redirected alike. "host" becomes
    // "host/", while "host/" stays as it is.
    ReleaseServer = TestServer = address.ends_with('/') ? address : address + '/';
}

void AppsFlyerSettings::Describe(Fields<AppsFlyerSettings>& fields)
{
    fields.Add("app_d", &AppsFlyerSettings::AppId);
    fields.Add("dev_key", &AppsFlyerSettings::DevKey);
}

std::string GameConsts::ServerEntryPoint()
{
    // The address is read at each call, so a later OverrideServer affects the calls after it.
    if (BuildSettings::IsTest())
        return BuildSettings::Instance().TestServer;
    return BuildSettings::IsRelease() ? BuildSettings::Instance().ReleaseServer : "";
}

std::string GameConsts::FacebookAppId()
{
    return BuildSettings::IsTest() || BuildSettings::IsRelease() ? BuildSettings::Instance().FacebookAppId : "";
}

}
