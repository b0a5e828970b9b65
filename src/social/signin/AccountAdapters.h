#pragma once

#include "platform/signin/SignInSdks.h"
#include "social/signin/MobileAdapter.h"

#include <memory>
#include <string>

/// The sign-in adapters that have an account but no friends. `OfSaved` brings one back at a start: it counts as signed
/// in without asking its SDK, and so has no token or profile until the next real sign-in.
namespace tillwave
{

class GSIMobileAdapter : public SignInAdapter
{
public:
    GSIMobileAdapter(Params params, IMultiAdapter& mobileAdapter);
    static std::unique_ptr<GSIMobileAdapter> OfSaved(Params params, IMultiAdapter& mobileAdapter);
    void ForceConnect() { SetSignedIn(true); }

    std::string AccessToken() const override { return user.UserId; }
    Promise<> Login() override;
    void Logout() override;
    Promise<SocialProfilePtr> GetProfile() override;

    /// Rejects.
    Promise<> Share(const std::string& link) override;

private:
    void OnSignInEnded(const GoogleSignInSdk::Result& result);

    GoogleSignInSdk::User user;
    Promise<> signingIn = Promise<>::Resolved();
};

class AppleMobileAdapter : public SignInAdapter
{
public:
    AppleMobileAdapter(Params params, IMultiAdapter& mobileAdapter);
    static std::unique_ptr<AppleMobileAdapter> OfSaved(Params params, IMultiAdapter& mobileAdapter);
    void ForceConnect() { SetSignedIn(true); }

    bool IsMobile() const override { return true; }
    std::string AccessToken() const override { return userInfo.IdToken; }
    Promise<> Login() override;
    void Logout() override { SetSignedOut(); }
    Promise<SocialProfilePtr> GetProfile() override;

private:
    AppleSignInSdk::UserInfo userInfo;
};

/// Stands for "ok" or "mm" on a phone. It has no SDK, and is signed in from the moment it exists.
class CodeMobileAdapter : public SignInAdapter
{
public:
    /// The first letter is Cyrillic, as it is on the devices that have the key.
    static constexpr const char* SN_KEY = "\u0441ode_mobile_adapter_sn";

    CodeMobileAdapter(Params params, IMultiAdapter& mobileAdapter, std::string curSn);
    static std::unique_ptr<CodeMobileAdapter> OfSaved(Params params, IMultiAdapter& mobileAdapter);

    const std::string& CurSn() const { return curSn; }

    /// "ok" while none is saved.
    static std::string GetSavedSn();
    static void SaveSn(const std::string& sn);
    static void RemoveSavedSn();

    bool IsMobile() const override { return true; }
    Promise<> Login() override;
    void Logout() override;

private:
    std::string curSn;
};

}
