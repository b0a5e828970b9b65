#pragma once

#include "social/web/WebSocialAdapter.h"

#include <string>

namespace tillwave
{

/// The adapter inside a Facebook page, whose script carries the Graph requests and opens the dialogs.
class FBSocialAdapter : public WebSocialAdapter
{
public:
    explicit FBSocialAdapter(Params params);

    /// `path` is a Graph path with its query.
    Promise<RawJson> Api(const std::string& path);
    Promise<RawJson> Ui(const RawJson& dialog) { return CallUi(dialog); }

    Promise<SocialProfilePtr> GetProfile() override;

    /// All of them, whatever the page.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;
    Promise<RawJson> Invite(const std::string& message, const RawJson& parameters) override;

    std::string Uid() const override { return Var("viewer_id").value_or(""); }
    bool AppUser() const override { return true; }
    std::string CommunityURL() const override;
    std::string FlashVarsReferrer() const override { return Var("owner_id").value_or(""); }
    std::string FlashVarsAccessToken() const { return Var("access_token").value_or(""); }

private:
    Promise<RawJson> SendRequest(const SocialActions::SocialRequest& action);
    Promise<RawJson> Opengraph(const SocialActions::FBViralGraph& action) const;
};

}
