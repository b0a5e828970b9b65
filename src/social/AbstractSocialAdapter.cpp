/*
 * Supplies what adapters have in common: page callbacks, tagged log lines, launch variables, and
 * default answers for what a network does not offer. The constructor masks the session secrets,
 * writes its first log line and then registers the page callbacks. A derived class adds its action
 * handlers, overrides what its network can do and ends its set-up with `AfterInit`. `Request` then
 * offers each action to the handlers in turn until one answers.
 */
#include "social/AbstractSocialAdapter.h"

#include "core/Game.h"
#include "engine/base/Encoding.h"
#include "engine/base/Process.h"
#include "foundation/GameLogger.h"
#include "foundation/LogMask.h"
#include "foundation/Utils.h"
#include "platform/page/HostingPage.h"
#include "social/ExternalInterface.h"
#include "social/SocialJson.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

Promise<RawJson> TextAnswer(const std::string& text)
{
    // Even an empty text becomes a JSON string and not null, so a page that asked for a response
    // gets one.
    return Promise<RawJson>::Resolved(ToJson(text));
}

/// The picture as a PNG in Base64, once this frame has been drawn.
Promise<RawJson> GetScreenshot(const RawJson&)
{
    return Utils::NextFrame().Then([] {
        const HostingPage& page = Process::Get<HostingPage>();
        // Without a way to capture the screen the result is null, and the page then gets no
        // response.
        return page.CaptureScreen ? ToJson(Base64(page.CaptureScreen().ToPng())) : RawJson();
    });
}

}

SocialAdapterParams& SocialAdapterParams::AddLocale(std::string locale)
{
    Locale = std::move(locale);
    return *this;
}

SocialAdapterParams& SocialAdapterParams::AddInitCallBack(std::function<void(AbstractSocialAdapter&)> callback)
{
    InitCallback = std::move(callback);
    return *this;
}

SocialAdapterParams& SocialAdapterParams::AddIframeVars(const RawJson& vars)
{
    if (!vars.IsNull())
        IframeVars = vars;
    return *this;
}

AbstractSocialAdapter::AbstractSocialAdapter(std::string name, std::string sn, Params params)
    : params(std::move(params)), name(std::move(name)), sn(std::move(sn))
{
    // This comes before the first log line, so that later lines are masked. `Var` reads the member
    // `params`; in this body the plain name means the constructor's parameter, which has been
    // moved from and is null.
    for (const char* secret : {"auth_key", "multi_auth_key", "session_key", "session_secret_key", "access_token"})
        LogMask::AddSecret(Var(secret).value_or(""));
    Log("Create");
    AddPageCallbacks();
}

void AbstractSocialAdapter::AddPageCallbacks()
{
    // The bridge keeps one callback for a name, so the adapter made last answers the page. With
    // `this` as the owner, messages are dropped once the adapter is gone.
    ExternalInterface::AddCallback(this, "getUserName", [this](const RawJson&) {
        const SocialProfilePtr profile = GetProfileCached();
        return TextAnswer(profile ? profile->FirstName + " " + profile->LastName : "");
    });
    ExternalInterface::AddCallback(this, "getLogString",
                                   [](const RawJson&) { return TextAnswer(Game::GameLogger().GetCurrentLog()); });
    // The game is played by touch, so it has no keys to hand back to the page.
    ExternalInterface::AddListener(this, "enableDisableKeyboardCapture", [](const RawJson&) {});
    ExternalInterface::AddCallback(this, "getScreenshot", GetScreenshot);
}

void AbstractSocialAdapter::AfterInit()
{
    // The wait lets an adapter call this from its constructor: the callback runs after that has
    // returned and gets a complete object.
    Utils::NextFrame()
        .Then(this,
              [this] {
                  // A copy, because the callback may replace this adapter.
                  if (const auto report = params->InitCallback)
                      report(*this);
                  // Uses no member, as the adapter may have been replaced by now.
                  ExternalInterface::CallFromIframe("onAdapterInit");
              })
        .Done();
}

Promise<Ref<AbstractSocialAdapter>> AbstractSocialAdapter::ChangeAdapter(const std::string&)
{
    return Promise<Ref<AbstractSocialAdapter>>::Resolved(nullptr);
}

Promise<SocialProfilePtr> AbstractSocialAdapter::GetProfile()
{
    // An empty profile and not a null pointer, so callers can read its fields. `userProfile` is
    // left alone, and `GetProfileCached` may still give null.
    return Promise<SocialProfilePtr>::Resolved(std::make_shared<SocialProfile>());
}

Promise<SocialProfiles> AbstractSocialAdapter::GetFriends(int)
{
    return Promise<SocialProfiles>::Resolved({});
}

Promise<SocialProfiles> AbstractSocialAdapter::GetAppFriends()
{
    return Promise<SocialProfiles>::Resolved({});
}

Promise<RawJson> AbstractSocialAdapter::Invite(const std::string&, const RawJson&)
{
    Log(name + " has no implementation for Invite");
    // Resolves although nothing was sent, while `Share` below rejects; a caller cannot tell from
    // this promise that the invitation was not made.
    return Promise<RawJson>::Resolved({});
}

Promise<> AbstractSocialAdapter::Share(const std::string&)
{
    GameLogger::Error(fmt::format("Share is not available on {} adapter", SN()));
    return Promise<>::Rejected();
}

Promise<RawJson> AbstractSocialAdapter::Request(const SocialAction& action)
{
    // A handler returns nothing for an action of another type, and the search goes on. The order
    // of registration decides, so a second handler for the same type is never reached.
    for (const auto& handler : handlers)
        if (const std::optional<Promise<RawJson>> answer = handler(action))
            return *answer;
    return Promise<RawJson>::Rejected(MakeError(name + " cannot carry out that action"));
}

std::optional<TransactionQueueData> AbstractSocialAdapter::ParseTransactionQueue(const RawJson&) const
{
    return std::nullopt;
}

Promise<RawJson> AbstractSocialAdapter::ReloadPage()
{
    ExternalInterface::CallFromIframe("reloadPage");
    // Resolves at once, without word from the page, and also when there is no page to reload.
    return Promise<RawJson>::Resolved(RawJson(Json{{"result", true}}));
}

RawJson AbstractSocialAdapter::WallParams() const
{
    return RawJson(Json::object());
}

void AbstractSocialAdapter::Log(const std::string& text) const
{
    GameLogger::Info(TAG() + text);
}

std::optional<std::string> AbstractSocialAdapter::Var(const std::string& key) const
{
    const Json& value = SocialJson::Member(*params->IframeVars, key);
    // None, as opposed to an empty text, is what lets the getters fall back: `MultiUid` to `Uid`,
    // and `Locale` to the one in `params`.
    return value.is_null() ? std::nullopt : std::optional(SocialJson::Text(value));
}

std::optional<bool> AbstractSocialAdapter::FlagVar(const std::string& key) const
{
    const Json& value = SocialJson::Member(*params->IframeVars, key);
    // A flag that was not handed over differs from false: `AppUser` then takes true, and
    // `IsDirectGames` false.
    return value.is_null() ? std::nullopt : std::optional(SocialJson::Flag(value));
}

}
