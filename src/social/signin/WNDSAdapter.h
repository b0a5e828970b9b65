#pragma once

#include "social/AbstractSocialAdapter.h"

#include <string>

namespace tillwave
{

/// The adapter of the Windows store build. It calls Facebook's Graph API itself, with a token that it keeps between
/// runs; holding one is what being signed in means here.
class WNDSAdapter : public AbstractSocialAdapter
{
public:
    /// The token's key in protected storage.
    static constexpr const char* WNDS_FB_TOKEN = "wnds_fb_token";

    explicit WNDSAdapter(Params params);

    std::string AccessToken() const override { return accessToken; }

    /// This flag outlives reloads.
    const Reactive<bool>& IsLoggedIn() const override;

    /// Rejects unless the platform has an `AccessTokenSource`.
    Promise<> Login() override;
    void Logout() override;

    Promise<SocialProfilePtr> GetProfile() override;

    /// All of them, whatever the page.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;

    // The store build has no notifications of its own: it takes the requests and shows nothing.
    void SendLocalNotification(const std::string& /*message*/, std::int64_t /*timestamp*/, int /*id*/) {}
    void CancelAllLocalNotifications() {}

private:
    void HoldToken(std::string token);

    /// Null when no object came. A token that has expired is dropped, and the request rejected.
    Promise<RawJson> ApiRequest(const std::string& path);
    Promise<RawJson> SendRequest(const std::string& path);

    std::string accessToken;
};

}
