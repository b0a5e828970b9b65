#include "social/web/AdapterNetworkManager.h"

#include "engine/base/Encoding.h"
#include "engine/base/Process.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "platform/net/HttpClient.h"
#include "social/SocialJson.h"

#include <map>
#include <stdexcept>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

constexpr int MAX_RESENDS = 3;

std::string QueryText(const QueryParams& parameters)
{
    std::vector<std::string> pairs;
    for (const auto& [key, value] : parameters)
        pairs.push_back(UrlEscape(key) + "=" + UrlEscape(value, ","));
    return Strings::Join(pairs, "&");
}

}

AbstractAdapterNetworkManager::AbstractAdapterNetworkManager(std::string server, std::string entryPoint,
                                                             std::string secret)
    : server(std::move(server)), entryPoint(std::move(entryPoint)), secret(std::move(secret))
{
}

void AbstractAdapterNetworkManager::SetServer(std::string newServer, std::string newEntryPoint)
{
    server = std::move(newServer);
    entryPoint = std::move(newEntryPoint);
}

Promise<std::string> AbstractAdapterNetworkManager::POSTGET(AdapterNetworkQuery query)
{
    AddBaseParams(query.GetParams);
    const std::string address = server + query.EntryPoint.value_or(entryPoint) + "?" + QueryText(query.GetParams);
    if (!query.PostParams)
        return Send(address, std::nullopt, query.Iteration);

    QueryParams form{{"post", "1"}};
    for (const auto& [key, value] : *query.PostParams)
        form[key] = value;
    GetBasePost(form);
    return Send(address, QueryText(form), query.Iteration);
}

Promise<std::string> AbstractAdapterNetworkManager::Send(const std::string& address,
                                                         const std::optional<std::string>& form, int iteration)
{
    GameLogger::Info("Server request: " + address);
    HttpClient& http = Process::Get<HttpClient>();
    const Promise<HttpResponse> transfer =
        form ? http.Post(address, *form, "application/x-www-form-urlencoded") : http.Get(address);

    return transfer.Then(this, [=, this](const HttpResponse& response) {
        const bool failed = response.Result != HttpResult::Success;
        if (!failed && !response.Body.empty())
            return Promise<std::string>::Resolved(response.Body);
        if (failed && iteration < MAX_RESENDS)
        {
            GameLogger::Warning(
                fmt::format("Server does not respond : iteration={} error={}", iteration, response.ErrorText));
            return Send(address, form, iteration + 1);
        }
        GameLogger::Info("Server request: " + address);
        GameLogger::Warning(failed ? "Server does not respond : " + response.ErrorText : "Server error : ");
        return Promise<std::string>::Rejected(MakeError(failed ? response.ErrorText : "The answer is empty"));
    });
}

Promise<RawJson> AbstractAdapterNetworkManager::SendToSN(const std::string& method, const RawJson& gets)
{
    QueryParams arguments;
    for (const auto& argument : gets->items())
        arguments[argument.key()] = SocialJson::Text(argument.value());
    AddSNArguments(arguments);

    return POSTGET({method, arguments}).Then([](const std::string& text) {
        try
        {
            return RawJson::Parse(text);
        }
        catch (const JsonError&)
        {
            std::throw_with_nested(std::runtime_error("SN error"));
        }
    });
}

std::string AbstractAdapterNetworkManager::Signature(const QueryParams& parameters) const
{
    std::string signedText;
    for (const auto& [key, value] : std::map(parameters.begin(), parameters.end()))
        signedText += key + "=" + value;
    return Md5Hex(signedText + secret);
}

std::string AbstractAdapterNetworkManager::SignQuery(const std::string& query) const
{
    QueryParams parameters;
    for (const std::string& pair : Strings::Split(query, '&'))
        if (const std::size_t equals = pair.find('='); equals != std::string::npos)
            parameters[pair.substr(0, equals)] = pair.substr(equals + 1);
    return query + "&sig=" + Signature(parameters);
}

OKAdapterNetworkManager::OKAdapterNetworkManager(std::string server, std::string entryPoint, RawJson vars)
    : AbstractAdapterNetworkManager(std::move(server), std::move(entryPoint),
                                    SocialJson::Text(*vars, "session_secret_key")),
      vars(std::move(vars))
{
}

void OKAdapterNetworkManager::AddSNArguments(QueryParams& arguments)
{
    arguments["application_key"] = SocialJson::Text(*vars, "application_key");
    arguments["call_id"] = std::to_string(callId++);
    arguments["format"] = "JSON";
    arguments["session_key"] = SocialJson::Text(*vars, "session_key");
    if (!arguments.contains("sig"))
    {
        const std::string signature = Signature(arguments);
        arguments["sig"] = signature;
    }
}

}
