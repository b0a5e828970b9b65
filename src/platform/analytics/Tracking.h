#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tillwave
{

enum class TrackingStatus
{
    NotDetermined,
    Restricted,
    Denied,
    Authorized
};

/// The device's advertising id, and the prompt that some phones want answered before they give it out.
class Tracking
{
public:
    virtual ~Tracking() = default;

    /// None while tracking is not allowed. Throws when the phone's id service does not work.
    virtual std::optional<std::string> AdvertisingId() const = 0;
    virtual TrackingStatus Status() const = 0;
    virtual void RequestAuthorization(std::function<void(TrackingStatus)> done) = 0;
};

}
