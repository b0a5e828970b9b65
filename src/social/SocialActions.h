#pragma once

#include "engine/base/Json.h"

#include <optional>
#include <string>
#include <variant>

/// What the game can ask of a social network through `SocialNetwork::Request`.
namespace tillwave::SocialActions
{

struct Payment
{
    std::string Pname;
    std::string Pdesc;
    std::string Pid;

    /// In the network's own money.
    float Amt = 0;
    RawJson OtherParams;
    std::optional<std::string> Xbank;
};

struct Subscription : Payment
{
};

struct Advertising
{
    static constexpr const char* PREPARE = "prepareMidroll";
    static constexpr const char* SHOW = "showMidroll";

    std::string State;
    RawJson OtherParams;
};

struct AdvertisingPreroll
{
    RawJson OtherParams;
};

struct SocialRequest
{
    std::string Message;

    /// The receivers' ids, joined by commas.
    std::optional<std::string> Uid;
    std::string RequestKey;
    std::string Url;
    std::string Title;
};

struct FBViralGraph
{
    std::string Action;
    std::string Obj;
    int Id = 0;
    RawJson ExtraParams;
    std::string Mess;

    std::string ToString() const
    {
        return "id=" + std::to_string(Id) + "; action=" + Action + "; obj=" + Obj + "; userMessage=" + Mess;
    }
};

/// No network takes this as an action: a page is reloaded through `AbstractSocialAdapter::ReloadPage`.
struct ReloadPage
{
};

}

namespace tillwave
{

using SocialAction = std::variant<SocialActions::Payment, SocialActions::Subscription, SocialActions::Advertising,
                                  SocialActions::AdvertisingPreroll, SocialActions::SocialRequest,
                                  SocialActions::FBViralGraph, SocialActions::ReloadPage>;

}
