#pragma once

#include "engine/base/Fields.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

enum class ServerTypeEnum
{
    None,
    Release,
    Test
};

enum class GameTypeEnum
{
    None,
    Game,
    Editor
};

std::vector<std::string_view> EnumNames(ServerTypeEnum);
std::vector<std::string_view> EnumNames(GameTypeEnum);

/// The kind of build and its keys, ids and addresses, from content/build.json.
struct BuildSettings
{
    /// Read on first use. The host may change it before the root starts.
    static BuildSettings& Instance();

    static bool IsTest() { return Instance().ServerType == ServerTypeEnum::Test; }
    static bool IsRelease() { return Instance().ServerType == ServerTypeEnum::Release; }
    static bool IsEditor() { return Instance().GameType == GameTypeEnum::Editor; }

    static void Describe(Fields<BuildSettings>& fields);

    /// Points the game at this server, whatever the server type.
    void OverrideServer(const std::string& address);

    /// Set while the game plays against a server of its own, which can say whether it knows an account (by uid and
    /// auth key) before the game signs in with it.
    std::function<bool(const std::string& uid, const std::string& authKey)> OwnServerKnows;

    ServerTypeEnum ServerType = ServerTypeEnum::Release;
    GameTypeEnum GameType = GameTypeEnum::Game;

    /// Base addresses, ending in "/".
    std::string ReleaseServer;
    std::string TestServer;

    /// The environment variable TILLWAVE_SIGNING_SALT overrides it.
    std::string SigningSalt;
    std::string PurchaseSalt;
    std::string LocalAuthKey;

    std::string AppId;

    /// The store's details page, which takes a package id as "id".
    std::string StorePage;
    std::string AttributionDevKey;
    std::string AppOpenAdUnitId;
    std::string FacebookAppId;
    std::string GoogleSignInClientId;

    /// Base addresses on the social networks.
    std::string GraphApiUrl;
    std::string VkCommunityUrl;
    std::string OkGroupUrl;
    std::string FacebookPagesUrl;
    std::string MmCommunityUrl;
};

/// What the attribution partner starts with.
struct AppsFlyerSettings
{
    std::string AppId;
    std::string DevKey;

    static void Describe(Fields<AppsFlyerSettings>& fields);
};

/// The build's fixed identifiers, as the kind of build chooses them.
struct GameConsts
{
    static constexpr const char* IAP_PREFIX_DEFAULT = "mm_";

    /// Both are empty for a build with neither the test nor the release server.
    static std::string ServerEntryPoint();
    static std::string FacebookAppId();

    static std::string GoogleSignInClientId() { return BuildSettings::Instance().GoogleSignInClientId; }

    /// The package id in the store.
    std::string AppId = BuildSettings::Instance().AppId;
    tillwave::AppsFlyerSettings AppsFlyerSettings{AppId, BuildSettings::Instance().AttributionDevKey};
};

}
