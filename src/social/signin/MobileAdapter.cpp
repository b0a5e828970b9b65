#include "social/signin/MobileAdapter.h"

#include "platform/storage/Preferences.h"
#include "social/SocialNetwork.h"
#include "social/signin/AccountAdapters.h"
#include "social/signin/FBMobileAdapter.h"
#include "social/signin/VKMobileAdapter.h"

namespace tillwave
{

namespace
{

using Net = SocialNetwork;

struct MobileLogin
{
    Reactive<bool> IsLogged;
};

Reactive<bool>& IsLogged()
{
    return Process::Get<MobileLogin>().IsLogged;
}

/// The code of the child that serves a network; empty when none does.
std::string ChildCodeOf(const std::string& sn)
{
    if (sn == Net::FACEBOOK || sn == Net::FACEBOOK_2)
        return Net::FACEBOOK;
    if (sn == Net::ODNOKLASSNIKI || sn == Net::MOJMIR)
        return Net::OKMM;
    return sn == Net::VKONTAKTE || sn == Net::APPLE || sn == Net::GOOGLE_SIGN_IN ? sn : "";
}

}

void SignInAdapter::SetSignedIn(bool signedIn)
{
    isLoggedIn.Set(signedIn);
    if (signedIn)
        mobileAdapter.OnLogin(*this);
}

void SignInAdapter::SetSignedOut()
{
    isLoggedIn.Set(false);
    mobileAdapter.OnLogout(*this);
}

MobileAdapter::MobileAdapter(Params params)
    : AbstractSocialAdapter("MobileAdapter", "Abstract", params),
      childParams(std::make_shared<SocialAdapterParams>(*params))
{
    childParams->InitCallback = Owner(this).Bind([this](AbstractSocialAdapter& ready) {
        // A copy, because a step may ask for another child.
        Promise(childReady).Resolve(ready);
    });
    if (params->InitCallback)
        childReady.Then([report = params->InitCallback](const Ref<AbstractSocialAdapter>& ready) { report(*ready); });
    child = RestoreChild();
}

std::unique_ptr<AbstractSocialAdapter> MobileAdapter::RestoreChild()
{
    const std::string stored = Preferences::Get().GetString(ADAPTER_KEY, Net::VKONTAKTE);
    if (stored == Net::OKMM)
        return CodeMobileAdapter::OfSaved(childParams, *this);
    if (stored == Net::GOOGLE_SIGN_IN)
        return GSIMobileAdapter::OfSaved(childParams, *this);
    if (stored == Net::APPLE)
        return AppleMobileAdapter::OfSaved(childParams, *this);
    return NewChild(stored, stored);
}

std::unique_ptr<AbstractSocialAdapter> MobileAdapter::NewChild(const std::string& childSn, const std::string& askedSn)
{
    if (childSn == Net::VKONTAKTE)
        return std::make_unique<VKMobileAdapter>(childParams, *this);
    if (childSn == Net::OKMM)
        return std::make_unique<CodeMobileAdapter>(childParams, *this, askedSn);
    if (childSn == Net::GOOGLE_SIGN_IN)
        return std::make_unique<GSIMobileAdapter>(childParams, *this);
    if (childSn == Net::APPLE)
        return std::make_unique<AppleMobileAdapter>(childParams, *this);
    return std::make_unique<FBMobileAdapter>(childParams, *this);
}

Promise<Ref<AbstractSocialAdapter>> MobileAdapter::ChangeAdapter(const std::string& sn)
{
    Log("change adapter to " + sn);
    const std::string childSn = ChildCodeOf(sn);
    if (childSn.empty())
        return Promise<Ref<AbstractSocialAdapter>>::Rejected(MakeError("No sign-in for sn " + sn));
    if (childSn == child->SN())
        return Promise<Ref<AbstractSocialAdapter>>::Resolved(*child);

    if (!childReady.IsPending())
        childReady = {};
    child->Free();
    child = NewChild(childSn, sn);
    return childReady;
}

const Reactive<bool>& MobileAdapter::IsLoggedIn() const
{
    return IsLogged();
}

void MobileAdapter::CheckLogged(const AbstractSocialAdapter& adapter)
{
    IsLogged().Set(Preferences::Get().GetString(ADAPTER_KEY) == adapter.SN());
}

void MobileAdapter::OnLogin(const AbstractSocialAdapter& adapter)
{
    IsLogged().Set(true);
    Preferences::Get().SetString(ADAPTER_KEY, adapter.SN());
}

void MobileAdapter::OnLogout(const AbstractSocialAdapter&)
{
    IsLogged().Set(false);
    Preferences::Get().DeleteKey(ADAPTER_KEY);
}

}
