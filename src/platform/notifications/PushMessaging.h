#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct PushMessage
{
    struct Notice
    {
        std::string Title;
        std::string Body;
        std::optional<std::string> ChannelId;
    };

    std::optional<Notice> Notification;
    bool Opened = false;
    std::string From;
    std::optional<std::string> Link;
    std::map<std::string, std::string> Data;
};

/// How a request ended: cancelled, with errors, or else completed.
struct PushOutcome
{
    struct Error
    {
        std::optional<std::string> Code; // the SDK's own errors have one
        std::string Text;
    };

    bool Cancelled = false;
    std::vector<Error> Errors = {};
};

/// The push-messaging SDK: the token by which a server can reach this device. Everything arrives on the main thread.
class PushMessaging
{
public:
    Signal<const std::string&> TokenChanged;

    virtual ~PushMessaging() = default;

    virtual void RequestPermission(std::function<void(const PushOutcome&)> done) = 0;
    virtual Promise<std::string> RequestToken() = 0;
};

}
