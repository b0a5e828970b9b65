#pragma once

#include "social/web/WebSocialAdapter.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// Reads the launch variables as a VK page gives them.
class VKLaunchAdapter : public WebSocialAdapter
{
public:
    std::string Uid() const override { return Var("viewer_id").value_or(""); }
    bool AppUser() const override { return Var("is_app_user") == "1"; }
    std::string CommunityURL() const override;
    std::string FlashVarsReferrer() const override { return Var("request_key").value_or(""); }

protected:
    using WebSocialAdapter::WebSocialAdapter;
};

/// The adapter inside a VK page, whose script carries every request.
class VKSocialAdapter : public VKLaunchAdapter
{
public:
    explicit VKSocialAdapter(Params params);

    /// Resolves with the answer's "response".
    Promise<RawJson> Api(const std::string& method, const RawJson& parameters);

    Promise<SocialProfilePtr> GetProfile() override;

    /// Pages count from 0, and one beyond the list rejects. The ids are fetched once.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;
    Promise<RawJson> Invite(const std::string& message, const RawJson& parameters) override;

    std::optional<TransactionQueueData> ParseTransactionQueue(const RawJson& data) const override
    {
        return ReadTransaction(data, "item_id");
    }

private:
    void AddHandlers();
    Promise<RawJson> ShowAdvertising(const std::string& state);
    void OnMidrollReadyState(const RawJson& data);
    void EndAdvert(const Dialog& advert, const RawJson& data, const std::string& verdictKey,
                   const std::string& logLabel, const std::string& errorLabel);

    Promise<SocialProfiles> FriendsPage(const Ids& ids, int page);
    Promise<SocialProfiles> GetProfiles(const Ids& ids);
    SocialProfilePtr CreateProfile(const Json& record) const;

    std::optional<Ids> friendList;
    std::optional<Ids> appFriendList;
    std::vector<Promise<RawJson>> preparingAdverts;
    Dialog midroll;
    Dialog preroll;
};

/// Stands in for a network when the web build runs outside any page: it answers everything at once, and has no
/// friends and no adverts.
class LocalAdapter : public VKLaunchAdapter
{
public:
    explicit LocalAdapter(Params params);

    Promise<SocialProfilePtr> GetProfile() override;
    Promise<RawJson> Invite(const std::string&, const RawJson&) override { return NobodyInvited(); }
};

}
