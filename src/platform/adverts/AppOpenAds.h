#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tillwave
{

struct AdValue
{
    enum Certainty
    {
        Unknown,
        Estimated,
        PublisherProvided,
        Precise
    };

    std::int64_t Value = 0; // millionths of the currency
    std::string CurrencyCode;
    Certainty Precision = Unknown;
};

enum class AppOpenEvent
{
    Opened,
    Impression,
    Paid,
    Clicked,
    Closed,
    FailedToOpen
};

struct AppOpenReport
{
    AppOpenEvent Event = AppOpenEvent::Opened;
    AdValue Value = {};
    std::string Error = {};
};

/// One loaded advert. It can be shown once; letting go of it frees it.
class AppOpenAd
{
public:
    virtual ~AppOpenAd() = default;

    virtual void SetListener(std::function<void(const AppOpenReport&)> listener) = 0;
    virtual std::string ResponseInfo() const = 0;
    virtual bool CanShow() const = 0;
    virtual void Show() = 0;
};

enum class AppState
{
    Background,
    Foreground
};

/// The ads SDK's app-open format: a full-screen advert for the moment the player comes to the game.
/// Every callback may arrive on a thread of the SDK's.
class AppOpenAds
{
public:
    /// Gets the advert, or null and the reason.
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> advert, const std::string& error)>;

    virtual ~AppOpenAds() = default;

    virtual void Initialize(std::function<void()> done) = 0;
    /// An empty listener ends the reports. A full-screen advert does not count as leaving the foreground.
    virtual void SetAppStateListener(std::function<void(AppState)> listener) = 0;
    virtual void Load(const std::string& adUnitId, LoadCallback done) = 0;
};

}
