#pragma once

#include "social/signin/MobileAdapter.h"

#include <string>

namespace tillwave
{

/// Signs in to Facebook through its SDK, which also carries the Graph requests and shares links. When the SDK cannot
/// start, the adapter is ready all the same, signed out.
class FBMobileAdapter : public SignInAdapter
{
public:
    FBMobileAdapter(Params params, IMultiAdapter& mobileAdapter);

    bool IsMobile() const override { return true; }
    std::string AccessToken() const override;
    Promise<> Login() override;
    void Logout() override;

    Promise<SocialProfilePtr> GetProfile() override;
    int MaxCountFriendsFromNetwork() const override { return 500; }

    /// All of them, whatever the page.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;

    /// Resolves also when the player cancels.
    bool IsShareAvailable() const override { return true; }
    Promise<> Share(const std::string& link) override;

private:
    void OnSdkStarted();
    Promise<> TakeSignIn();
};

}
