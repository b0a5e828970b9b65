#pragma once

#include <string>

namespace tillwave
{

/// The base of everything that goes over the event bus.
struct Event
{
    virtual ~Event() = default;
};

namespace GameEvents
{

/// A reload is about to dispose the player's data.
struct DeleteDataOnGameReload : Event
{
};

/// The ad points, or the readiness of a kind of advert, have changed.
struct UserAdsUpdated : Event
{
};

struct UserAdsWatchStatusUpdate : Event
{
    enum class AdUpdateStatus
    {
        None,
        Closed,
        Successed,
        Failed
    };

    explicit UserAdsWatchStatusUpdate(AdUpdateStatus status = AdUpdateStatus::None) : Status(status) {}

    AdUpdateStatus Status;
};

/// The store has described one more product.
struct SomeProductInintedEvent : Event
{
    explicit SomeProductInintedEvent(std::string productId) : ProductId(std::move(productId)) {}

    std::string ProductId;
};

}

}
