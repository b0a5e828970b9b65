#pragma once

#include "social/web/AdapterNetworkManager.h"
#include "social/web/WebSocialAdapter.h"

#include <optional>
#include <string>

namespace tillwave
{

/// The adapter inside an OK page. People come straight from the network's REST API; dialogs and adverts go through
/// the page.
class OKSocialAdapter : public WebSocialAdapter
{
public:
    explicit OKSocialAdapter(Params params);

    Promise<RawJson> Api(const std::string& method, const RawJson& parameters = {});

    /// The page has no callback that answers it.
    Promise<RawJson> Ui(const RawJson& dialog) { return CallUi(dialog); }

    Promise<SocialProfilePtr> GetProfile() override;

    /// Pages count from 0, and one beyond the list is empty. The ids are fetched once.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;
    Promise<RawJson> Invite(const std::string& message, const RawJson& parameters) override;

    std::optional<TransactionQueueData> ParseTransactionQueue(const RawJson& data) const override
    {
        return ReadTransaction(data, "product_code");
    }

    std::string Uid() const override { return Var("logged_user_id").value_or(""); }
    bool AppUser() const override { return Var("authorized") == "1"; }
    std::string CommunityURL() const override;
    std::string FlashVarsReferrer() const override { return Var("referer").value_or(""); }

    /// From the launch variable "custom_args": "a=1&b=2".
    RawJson WallParams() const override;

private:
    void AddListeners();
    Promise<RawJson> SendRequest(const SocialActions::SocialRequest& action);
    Promise<RawJson> ShowAdvertising(const std::string& state);
    void ConfirmMidroll(const RawJson& data);

    Promise<RawJson> GetUsers(const Ids& ids);
    Promise<SocialProfiles> FriendsPage(const Ids& ids, int page);
    SocialJson::ProfileReader ProfileReader() const;

    OKAdapterNetworkManager network;
    std::optional<Ids> friendList;
    std::optional<Ids> appFriendList;

    /// Both preparing and showing are answered by one callback.
    Dialog advert;
    std::string advertState;
};

}
