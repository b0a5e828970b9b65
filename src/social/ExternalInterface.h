#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Fields.h"

#include <functional>
#include <string>
#include <vector>

/// The bridge to the web page that hosts the game. Only the `HostingPage` that launched the game can call in, with
/// messages of the form {"name", "data", "needResponse"}. Without a page, calls go nowhere.
namespace tillwave::ExternalInterface
{

/// Takes the message's data. The page gets the result, once it is there, if it asked for one and it is not null.
using PageCallback = std::function<Promise<RawJson>(const RawJson& data)>;

void Call(const std::string& functionName, const std::vector<RawJson>& arguments);

/// Calls a function of the page with any values that can be written as JSON.
template <class... Arguments>
void CallFromIframe(const std::string& functionName, const Arguments&... arguments)
{
    [[maybe_unused]] const auto asJson = [](const auto& value) {
        if constexpr (std::is_convertible_v<decltype(value), std::string>)
            return ToJson(std::string(value));
        else
            return ToJson(value);
    };
    Call(functionName, {asJson(arguments)...});
}

/// Replaces an earlier callback of that name.
void AddCallback(Owner owner, const std::string& name, PageCallback callback);

/// The same for a callback that never answers.
void AddListener(Owner owner, const std::string& name, std::function<void(const RawJson& data)> listener);

/// Lines for the page's console.
void Info(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);

void OnGameLoaded(Owner owner, PageCallback callback);

}
