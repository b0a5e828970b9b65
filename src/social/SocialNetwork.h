#pragma once

#include "engine/scene/Template.h"
#include "social/AbstractSocialAdapter.h"

#include <functional>
#include <memory>
#include <string>

namespace tillwave
{

/// The way to the social network that the game runs on: its code and its current adapter. On a phone that is the
/// mobile adapter; a hosting page names another in its launch variables.
class SocialNetwork : public Component
{
public:
    static constexpr const char* ODNOKLASSNIKI = "ok";
    static constexpr const char* VKONTAKTE = "vk";
    static constexpr const char* YANDEX = "yg";
    static constexpr const char* FACEBOOK = "fb";
    static constexpr const char* FACEBOOK_2 = "fb_2";
    static constexpr const char* MOJMIR = "mm";
    static constexpr const char* NK = "nk";
    static constexpr const char* DRAUGIEM = "dg";
    static constexpr const char* KONGREGATE = "kg";
    static constexpr const char* DRAUGAS = "dgs";
    static constexpr const char* YABAGE = "yb";
    static constexpr const char* SPIELAFFE = "sl";
    static constexpr const char* BIGFISH = "bf";
    static constexpr const char* HYVES = "hv";
    static constexpr const char* FOTOSTRANA = "fs";
    static constexpr const char* WASD = "wd";
    static constexpr const char* NICONICO = "nn";
    static constexpr const char* YAHOO = "yh";
    static constexpr const char* WYSEPLAY = "wp";
    static constexpr const char* SITE = "site";
    static constexpr const char* RAMBLER = "rb";
    static constexpr const char* PLINGA = "pg";
    static constexpr const char* GAMES_PORTAL = "gmr";
    static constexpr const char* APPLE = "apple";
    static constexpr const char* MOBILE_FB = "mfb";
    static constexpr const char* IOS = "ios";
    static constexpr const char* AND_RU = "and_ru";
    static constexpr const char* AND_HW = "and_hw";
    static constexpr const char* MOBILE_SITE = "msite";
    static constexpr const char* WINDOWS_STORE = "wnds";
    static constexpr const char* AND_AMZ = "and_amz";
    static constexpr const char* OKMM = "mscode";
    static constexpr const char* GOOGLE_PLAY_GAMES = "gpg";
    static constexpr const char* GOOGLE_SIGN_IN = "gsi";
    static constexpr const char* HUAWEI_SIGN_IN = "hsi";
    static constexpr const char* LOCAL = "local";
    static constexpr const char* NONE = "none";

    /// "and_ru" until launch variables name another code; it outlives reloads.
    static const std::string& Network();

    /// Makes the adapter, which calls back once it is ready. `iframeVars` is null on a phone. False, and no call,
    /// when the network code is missing or has no adapter.
    bool Init(const std::string& locale, const RawJson& iframeVars,
              std::function<void(AbstractSocialAdapter&)> onInitCallback);
    void Free();

    /// Null before `Init` and after `Free`.
    AbstractSocialAdapter* Adapter() const { return adapter.get(); }
    void SetAdapter(std::unique_ptr<AbstractSocialAdapter> value) { adapter = std::move(value); }

    /// Rejects while there is no adapter.
    Promise<RawJson> Request(const SocialAction& action);

    // The social features of this build.

    static constexpr bool NeedSoc() { return true; }
    static constexpr bool NeedRusSoc() { return false; }
    static constexpr bool NeedVK() { return false; }
    static constexpr bool NeedAppleSignIn() { return false; }
    static constexpr bool NeedGPG() { return true; }
    static constexpr bool NeedGSI() { return true; }
    static constexpr bool NeedHSI() { return false; }
    static constexpr bool NeedSupport() { return true; }
    static constexpr bool HaveNotify() { return true; }
    static constexpr bool CurrencyIsText() { return true; }

    /// Whether the preloader offers to save the progress to a social account.
    static constexpr bool CanSaveProgress() { return false; }

    static bool NeedCustomWebIap() { return Network() == YANDEX; }
    static bool IsFacebook() { return Network() == FACEBOOK || Network() == FACEBOOK_2; }

    // False without an adapter, unless the code alone decides.

    bool IsLocal() const;
    bool IsSocialAdvAvailable() const;
    bool IsMobile() const { return adapter && adapter->IsMobile(); }
    bool IsDirectGames() const { return adapter && adapter->IsDirectGames(); }

    /// Places the object that the VK SDK talks through, unless it is there already.
    void EnsureVkApiObject();

    static void Describe(Fields<SocialNetwork>& fields);

protected:
    void OnDestroyed() override { Free(); }

private:
    Asset<Template> vkApiTemplate;
    std::unique_ptr<AbstractSocialAdapter> adapter;
};

namespace SocialAdapterFactory
{

/// Null, with a warning, for a code that has no adapter. The launch variable "isLocal" overrules the code.
std::unique_ptr<AbstractSocialAdapter> Create(const std::string& sn, AbstractSocialAdapter::Params params);

}

/// The launch variables of a run of the web build outside any page.
namespace LocalSocialSettings
{

inline constexpr const char* SOCIAL_NETWORK = SocialNetwork::VKONTAKTE;
inline constexpr const char* LocalUid = "23";
inline constexpr const char* Locale = "ru";

/// A test key of the local server's account, from the build's settings.
const std::string& LocalAuthKey();

RawJson GetFakeInitData();

}

}
