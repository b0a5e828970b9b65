#pragma once

#include "social/AbstractSocialAdapter.h"

#include <memory>
#include <string>

namespace tillwave
{

/// Whom a sign-in adapter tells that the player has signed in or out.
class IMultiAdapter
{
public:
    virtual ~IMultiAdapter() = default;

    virtual void OnLogin(const AbstractSocialAdapter& adapter) = 0;
    virtual void OnLogout(const AbstractSocialAdapter& adapter) = 0;
};

/// The base of the mobile adapter's children, each of which signs in to one network.
class SignInAdapter : public AbstractSocialAdapter
{
protected:
    SignInAdapter(std::string name, std::string sn, Params params, IMultiAdapter& mobileAdapter)
        : AbstractSocialAdapter(std::move(name), std::move(sn), std::move(params)), mobileAdapter(mobileAdapter)
    {
    }

    /// Only a sign-in is reported: an attempt that failed leaves the stored choice of network alone.
    void SetSignedIn(bool signedIn);
    void SetSignedOut();

private:
    IMultiAdapter& mobileAdapter;
};

/// The adapter of the phone builds. It hands everything to one child: that of the network which last signed in.
class MobileAdapter : public AbstractSocialAdapter, public IMultiAdapter
{
public:
    /// The preference that names the network which last signed in.
    static constexpr const char* ADAPTER_KEY = "adapter";

    explicit MobileAdapter(Params params);

    AbstractSocialAdapter& ChildAdapter() const { return *child; }

    /// Resolves with the child once it is ready; rejects for a network that has none.
    Promise<Ref<AbstractSocialAdapter>> ChangeAdapter(const std::string& sn) override;

    /// This flag outlives reloads.
    const Reactive<bool>& IsLoggedIn() const override;
    void CheckLogged(const AbstractSocialAdapter& adapter);
    void OnLogin(const AbstractSocialAdapter& adapter) override;
    void OnLogout(const AbstractSocialAdapter& adapter) override;

    bool IsMobile() const override { return true; }
    std::string SN() const override { return child->SN(); }
    std::string AccessToken() const override { return child->AccessToken(); }
    Promise<> Login() override { return child->Login(); }
    void Logout() override { child->Logout(); }
    Promise<SocialProfilePtr> GetProfile() override { return child->GetProfile(); }
    Promise<SocialProfiles> GetFriends(int curPage) override { return child->GetFriends(curPage); }
    Promise<SocialProfiles> GetAppFriends() override { return child->GetAppFriends(); }
    Promise<> Share(const std::string& link) override { return child->Share(link); }
    void Free() override { child->Free(); }

private:
    std::unique_ptr<AbstractSocialAdapter> RestoreChild();
    std::unique_ptr<AbstractSocialAdapter> NewChild(const std::string& childSn, const std::string& askedSn);

    Params childParams;
    std::unique_ptr<AbstractSocialAdapter> child;

    /// Shared by all who wait for a child, so that none is forgotten when it is replaced before it is ready.
    Promise<Ref<AbstractSocialAdapter>> childReady;
};

}
