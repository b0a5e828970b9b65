#pragma once

#include "engine/async/Reactive.h"
#include "engine/base/Json.h"
#include "social/SocialActions.h"
#include "social/SocialProfile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class AbstractSocialAdapter;
class SocialNetwork;

/// What every adapter is made with. The mobile adapter shares one with its children.
struct SocialAdapterParams
{
    Ref<tillwave::SocialNetwork> SocialNetwork;
    std::string Locale = "en";

    /// The launch variables that a hosting page hands over; an empty object on a phone.
    RawJson IframeVars = RawJson::Parse("{}");

    /// Called a frame after the adapter is ready.
    std::function<void(AbstractSocialAdapter&)> InitCallback;

    SocialAdapterParams& AddLocale(std::string locale);
    SocialAdapterParams& AddInitCallBack(std::function<void(AbstractSocialAdapter&)> callback);

    /// Null changes nothing.
    SocialAdapterParams& AddIframeVars(const RawJson& vars);
};

/// A payment that the network has taken and the game has yet to credit.
struct TransactionQueueData
{
    int PositionId = 0;
    std::string Signature;
};

/// The game's view of one social network: who the player is there, their friends, and the actions it can carry out.
class AbstractSocialAdapter : public Lifetime
{
public:
    using Params = std::shared_ptr<SocialAdapterParams>;

    AbstractSocialAdapter(const AbstractSocialAdapter&) = delete;
    AbstractSocialAdapter& operator=(const AbstractSocialAdapter&) = delete;
    virtual ~AbstractSocialAdapter() = default;

    /// What its log lines begin with.
    std::string TAG() const { return "[" + name + "] "; }

    /// The network code.
    virtual std::string SN() const { return sn; }
    virtual void Free() {}

    virtual const Reactive<bool>& IsLoggedIn() const { return isLoggedIn; }
    virtual Promise<> Login() { return Promise<>::Resolved(); }
    virtual void Logout() {}

    /// Empty while there is none.
    virtual std::string AccessToken() const { return {}; }

    /// Only the mobile adapter has a child to change; the others resolve with none.
    virtual Promise<Ref<AbstractSocialAdapter>> ChangeAdapter(const std::string& sn);

    virtual Promise<SocialProfilePtr> GetProfile();

    /// The last profile that was fetched, where the adapter keeps it.
    virtual SocialProfilePtr GetProfileCached() const { return userProfile; }

    virtual int MaxCountFriendsFromNetwork() const { return 50; }
    virtual Promise<SocialProfiles> GetFriends(int curPage);
    virtual Promise<SocialProfiles> GetAppFriends();
    virtual Promise<RawJson> Invite(const std::string& message, const RawJson& parameters);

    virtual bool IsShareAvailable() const { return false; }
    virtual Promise<> Share(const std::string& link);

    /// Rejects an action that this network does not have.
    Promise<RawJson> Request(const SocialAction& action);

    /// Nothing when the network has no such records, or `data` is not one.
    virtual std::optional<TransactionQueueData> ParseTransactionQueue(const RawJson& data) const;

    Promise<RawJson> ReloadPage();

    // Read from the launch variables.

    virtual std::string Locale() const { return Var("locale").value_or(params->Locale); }
    virtual std::string Uid() const { return Var("uid").value_or(""); }
    virtual std::string AuthKey() const { return Var("auth_key").value_or(""); }
    virtual std::string MultiUid() const { return Var("multi_uid").value_or(Uid()); }
    virtual std::string MultiAuthKey() const { return Var("multi_auth_key").value_or(AuthKey()); }
    virtual bool AppUser() const { return FlagVar("app_user").value_or(true); }
    virtual std::string CommunityURL() const { return Var("commun").value_or(""); }
    virtual bool IsDirectGames() const { return FlagVar("is_direct_games").value_or(false); }
    virtual bool IsMobile() const { return IsDirectGames(); }
    virtual std::string FlashVarsReferrer() const { return {}; }
    virtual RawJson WallParams() const;

protected:
    /// `name` is the class name, which tags the adapter's log lines.
    AbstractSocialAdapter(std::string name, std::string sn, Params params);

    /// The last step of an adapter's set-up: a frame later it reports that it is ready.
    void AfterInit();

    /// Makes `handler` the one for actions of type A, unless there is one already.
    template <class A, class Handler>
    void AddActionHandler(Handler handler)
    {
        handlers.push_back([handler](const SocialAction& action) -> std::optional<Promise<RawJson>> {
            const A* typed = std::get_if<A>(&action);
            return typed ? std::optional(handler(*typed)) : std::nullopt;
        });
    }

    void Log(const std::string& text) const;
    std::optional<std::string> Var(const std::string& key) const;
    std::optional<bool> FlagVar(const std::string& key) const;

    const Params params;
    Reactive<bool> isLoggedIn;
    SocialProfilePtr userProfile;

private:
    void AddPageCallbacks();

    std::string name;
    std::string sn;
    std::vector<std::function<std::optional<Promise<RawJson>>(const SocialAction&)>> handlers;
};

}
