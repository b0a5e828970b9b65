#pragma once

#include "engine/base/Encoding.h"
#include "platform/signin/SignInStandIns.h"
#include "server/HttpListener.h"

#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace tillwave
{

/// The OK REST API under "api/" and the Graph API under "v11.0/", on a loopback port. The first checks each call's
/// signature, the second its token.
class SocialApiServer
{
public:
    static constexpr const char* OK_SECRET = "ok-session-secret";
    static constexpr const char* GRAPH_TOKEN = "graph&token=with signs";

    explicit SocialApiServer(StandInPeople people = {}) : people(std::move(people)) {}

    std::string Url() const { return listener.Url(); }

    /// Gives this reply to the next requests, whatever they ask.
    void ReplyWith(server::HttpReply reply, int times = 1)
    {
        const std::lock_guard lock(mutex);
        scripted.assign(times, reply);
    }

    std::vector<server::HttpRequest> Requests() const
    {
        const std::lock_guard lock(mutex);
        return requests;
    }

private:
    server::HttpReply Answer(server::HttpRequest request)
    {
        const std::lock_guard lock(mutex);
        requests.push_back(request);
        if (!scripted.empty())
        {
            const server::HttpReply reply = scripted.back();
            scripted.pop_back();
            return reply;
        }
        if (request.Path.starts_with("/api/"))
            return {.Body = JsonText(AnswerOk(request))};
        if (request.Query["access_token"] != GRAPH_TOKEN)
            return {400, R"({"error": {"type": "OAuthException"}})"};
        return {.Body = people.AnswerGraph(request.Path).Text()};
    }

    Json AnswerOk(server::HttpRequest& request) const
    {
        std::string signedText;
        for (const auto& [key, value] : request.Query)
            signedText += key == "sig" ? "" : key + "=" + value;
        if (request.Query["sig"] != Md5Hex(signedText + OK_SECRET))
            return {{"error_code", 104}};

        if (request.Path == "/api/friends/get")
            return *people.AnswerVk("friends.get", "")->find("items");
        if (request.Path == "/api/friends/getAppUsers")
            return {{"uids", *people.AnswerVk("friends.getAppUsers", "")}};

        Json users = Json::array();
        for (const StandInPerson& person : people.WithIds(request.Query["uids"]))
            users.push_back({{"uid", std::to_string(person.Id)}, {"first_name", person.FirstName}});
        return users;
    }

    const StandInPeople people;
    mutable std::mutex mutex;
    std::vector<server::HttpReply> scripted;
    std::vector<server::HttpRequest> requests;
    server::HttpListener listener{{.Answer = [this](const server::HttpRequest& request) { return Answer(request); }}};
};

}
