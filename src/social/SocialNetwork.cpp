/*
 * Holds the current network code and the adapter that serves it. `Init` takes the code from the
 * launch variables, bundles the parameters and lets the factory pick an adapter class; requests
 * are then forwarded to that adapter until `Free`. The code lives in process-wide state while the
 * adapter belongs to the component, so freeing the adapter leaves the code in place. A local run
 * keeps its network code but gets the local adapter.
 */
#include "social/SocialNetwork.h"

#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "social/SocialJson.h"
#include "social/signin/MobileAdapter.h"
#include "social/signin/WNDSAdapter.h"
#include "social/web/FBSocialAdapter.h"
#include "social/web/MMSocialAdapter.h"
#include "social/web/OKSocialAdapter.h"
#include "social/web/VKSocialAdapter.h"

#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

const RegisterComponents<SocialNetwork> registered;

constexpr const char* VK_API_OBJECT = "VkApi";

struct NetworkCode
{
    std::string Value = SocialNetwork::AND_RU;
};

// Gives every adapter class a creator of the same signature, so that the factory can keep plain
// function pointers in one map.
template <class Adapter>
std::unique_ptr<AbstractSocialAdapter> Make(AbstractSocialAdapter::Params params)
{
    return std::make_unique<Adapter>(std::move(params));
}

}

std::unique_ptr<AbstractSocialAdapter> SocialAdapterFactory::Create(const std::string& sn,
                                                                    AbstractSocialAdapter::Params params)
{
    if (!params)
        throw std::invalid_argument("No arguments");

    using Net = SocialNetwork;
    const std::map<std::string, decltype(&Make<LocalAdapter>)> creators{
        {Net::VKONTAKTE, Make<VKSocialAdapter>}, {Net::ODNOKLASSNIKI, Make<OKSocialAdapter>},
        {Net::FACEBOOK, Make<FBSocialAdapter>},  {Net::FACEBOOK_2, Make<FBSocialAdapter>},
        {Net::MOJMIR, Make<MMSocialAdapter>},    {Net::AND_AMZ, Make<MobileAdapter>},
        {Net::AND_HW, Make<MobileAdapter>},      {Net::AND_RU, Make<MobileAdapter>},
        {Net::IOS, Make<MobileAdapter>},         {Net::WINDOWS_STORE, Make<WNDSAdapter>},
        {Net::LOCAL, Make<LocalAdapter>}};

    // With "sn" set to "vk" and "isLocal" true, as `GetFakeInitData` has them, the lookup uses
    // "local" and `LocalAdapter` is made, though `Network()` still answers "vk".
    const bool isLocal = SocialJson::Flag(SocialJson::Member(*params->IframeVars, "isLocal"));
    const auto creator = creators.find(isLocal ? Net::LOCAL : sn);
    if (creator != creators.end())
        return creator->second(std::move(params));
    GameLogger::Warning("No adapter for sn " + sn);
    return nullptr;
}

const std::string& SocialNetwork::Network()
{
    return Process::Get<NetworkCode>().Value;
}

bool SocialNetwork::Init(const std::string& locale, const RawJson& iframeVars,
                         std::function<void(AbstractSocialAdapter&)> onInitCallback)
{
    // Without launch variables the earlier code stays. Variables that lack "sn" set it to empty
    // text, which matches no creator, so `Init` returns false unless "isLocal" is set.
    if (!iframeVars.IsNull())
        Process::Get<NetworkCode>().Value = SocialJson::Text(*iframeVars, "sn");
    const auto params = std::make_shared<SocialAdapterParams>(SocialAdapterParams{.SocialNetwork = this});
    params->AddLocale(locale).AddIframeVars(iframeVars).AddInitCallBack(std::move(onInitCallback));
    adapter = SocialAdapterFactory::Create(Network(), params);
    return adapter != nullptr;
}

// The adapter's own `Free` runs while the object is still whole, then it is destroyed. A repeated
// call does nothing, which matters because `OnDestroyed` calls this too.
void SocialNetwork::Free()
{
    if (adapter)
        adapter->Free();
    adapter.reset();
}

Promise<RawJson> SocialNetwork::Request(const SocialAction& action)
{
    return adapter ? adapter->Request(action) : Promise<RawJson>::Rejected(MakeError("There is no social adapter"));
}

// Asks for the adapter's type, not the network code, because a local run can carry the code of a
// real network. The cast of a null adapter gives null, hence false.
bool SocialNetwork::IsLocal() const
{
    return dynamic_cast<const LocalAdapter*>(adapter.get()) != nullptr;
}

bool SocialNetwork::IsSocialAdvAvailable() const
{
    const std::string& code = Network();
    return IsLocal() || code == ODNOKLASSNIKI || code == VKONTAKTE || code == PLINGA || code == YANDEX;
}

void SocialNetwork::EnsureVkApiObject()
{
    Object& parent = GetObject();
    if (parent.Find(VK_API_OBJECT))
        return;
    Object& made = vkApiTemplate ? vkApiTemplate->Instantiate(&parent) : Object::Create(VK_API_OBJECT, &parent);
    // The lookup above goes by name, so a copy made from the template must get this name or the
    // next call would add a second object.
    made.SetName(VK_API_OBJECT);
}

void SocialNetwork::Describe(Fields<SocialNetwork>& fields)
{
    fields.Add("vkApiTemplate", &SocialNetwork::vkApiTemplate);
}

const std::string& LocalSocialSettings::LocalAuthKey()
{
    return BuildSettings::Instance().LocalAuthKey;
}

RawJson LocalSocialSettings::GetFakeInitData()
{
    return RawJson(Json{{"sn", SOCIAL_NETWORK},
                        {"viewer_id", LocalUid},
                        {"auth_key", LocalAuthKey()},
                        {"locale", Locale},
                        {"isLocal", true},
                        {"server", GameConsts::ServerEntryPoint()}});
}

}
