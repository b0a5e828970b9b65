#pragma once

#include "social/web/WebSocialAdapter.h"

#include <string>

namespace tillwave
{

/// The adapter inside an MM page, where even the dialogs are opened as methods of the API.
class MMSocialAdapter : public WebSocialAdapter
{
public:
    explicit MMSocialAdapter(Params params);

    /// The page gets the parameters as text.
    Promise<RawJson> Api(const std::string& method, const Json& parameters);

    Promise<SocialProfilePtr> GetProfile() override;

    /// All of them, whatever the page.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;
    Promise<RawJson> Invite(const std::string& message, const RawJson& parameters) override;

    std::string Uid() const override { return Var("vid").value_or(""); }
    bool AppUser() const override { return Var("is_app_user") == "1"; }
    std::string CommunityURL() const override;
    std::string FlashVarsReferrer() const override { return Var("referer_id").value_or(""); }

private:
    /// Awaits the page's own answer to the dialog, even when the call that opens it fails, which is only logged.
    Promise<RawJson> OpenThroughApi(Dialog& dialog, const std::string& method, const Json& parameters);
    Promise<SocialProfiles> GetProfiles(const std::string& method, const Json& parameters);
};

}
