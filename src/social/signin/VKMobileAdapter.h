#pragma once

#include "social/signin/MobileAdapter.h"

#include <string>

namespace tillwave
{

/// Signs in to VK through its SDK. It is the mobile adapter's child until another network signs in.
class VKMobileAdapter : public SignInAdapter
{
public:
    VKMobileAdapter(Params params, IMultiAdapter& mobileAdapter);

    bool IsMobile() const override { return true; }
    std::string AccessToken() const override;
    Promise<> Login() override;
    void Logout() override;

    Promise<SocialProfilePtr> GetProfile() override;
    int MaxCountFriendsFromNetwork() const override { return 500; }

    /// Pages count from 1.
    Promise<SocialProfiles> GetFriends(int curPage) override;
    Promise<SocialProfiles> GetAppFriends() override;

private:
    void TakeSignIn();
    Promise<RawJson> Call(const std::string& address, const std::string& logLabel);
    Promise<SocialProfiles> CallForProfiles(const std::string& address, const std::string& logLabel);

    /// Owns the listeners of the sign-in that is under way.
    Lifetime attempt;
    Promise<> signingIn = Promise<>::Resolved();
};

}
