/*
 * Carries calls from the game to the hosting page and messages from the page to callbacks
 * registered by name. One `Bridge` in the process holds the callbacks and listens to the page. It
 * parses each message, runs the callback of that name while its owner lives, and sends the result
 * back through `Call`.
 */
#include "social/ExternalInterface.h"

#include "engine/base/Process.h"
#include "foundation/GameLogger.h"
#include "platform/page/HostingPage.h"
#include "social/SocialJson.h"

#include <map>

#include <nlohmann/json.hpp>

namespace tillwave::ExternalInterface
{

namespace
{

class Bridge : public Lifetime
{
public:
    struct Entry
    {
        Owner HeldBy;
        PageCallback Run;
    };

    std::map<std::string, Entry> Callbacks;

    Bridge()
    {
        // The page is looked up only here, so it has to exist before the bridge is made.
        if (HostingPage* page = Process::Find<HostingPage>())
            page->Message.Add(this, [this](const std::string& text) { Receive(text); });
    }

private:
    void Receive(const std::string& text) const
    {
        GameLogger::Info("callback " + text);
        const RawJson message = SocialJson::Parse(text);
        const std::string name = SocialJson::Text(*message, "name");
        const auto found = Callbacks.find(name);
        // An unknown name or a dead owner ends it here, and the page hears nothing even if it
        // asked for a response.
        if (found == Callbacks.end() || !found->second.HeldBy.IsAlive())
            return;

        // A copy, because the callback may register its successor.
        const PageCallback run = found->second.Run;
        const bool needResponse = SocialJson::Flag(SocialJson::Member(*message, "needResponse"));
        run(RawJson(SocialJson::Member(*message, "data")))
            .Then([name, needResponse](const RawJson& result) {
                // The page takes the answer as a call of its own function: "getScreenshot" is
                // answered through "Response_getScreenshot".
                if (needResponse && !result.IsNull())
                    Call("Response_" + name, {result});
            })
            .Done();
    }
};

}

void Call(const std::string& functionName, const std::vector<RawJson>& arguments)
{
    if (HostingPage* page = Process::Find<HostingPage>())
        page->Call(functionName, arguments);
}

void AddCallback(Owner owner, const std::string& name, PageCallback callback)
{
    Process::Get<Bridge>().Callbacks[name] = {std::move(owner), std::move(callback)};
}

void AddListener(Owner owner, const std::string& name, std::function<void(const RawJson& data)> listener)
{
    AddCallback(std::move(owner), name, [listener = std::move(listener)](const RawJson& data) {
        listener(data);
        // The null result is what keeps a listener from answering, even when the page asks for a
        // response.
        return Promise<RawJson>::Resolved({});
    });
}

void Info(const std::string& text)
{
    CallFromIframe("console.log", text);
}

void Warning(const std::string& text)
{
    CallFromIframe("console.warn", text);
}

void Error(const std::string& text)
{
    CallFromIframe("console.error", text);
}

void OnGameLoaded(Owner owner, PageCallback callback)
{
    // Registered before the page is told, so that a reply sent straight away finds its callback.
    AddCallback(std::move(owner), "onGameLoaded", std::move(callback));
    CallFromIframe("onGameLoaded");
}

}
