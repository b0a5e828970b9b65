#pragma once

#include "engine/async/Lifetime.h"
#include "engine/base/Json.h"
#include "engine/base/OrderedMap.h"

#include <chrono>
#include <functional>
#include <string>
#include <variant>
#include <vector>

/// The three analytics services' SDKs. Their callbacks arrive later, on the main thread.
namespace tillwave
{

using TextParameters = OrderedMap<std::string, std::string>;

/// Hears what the attribution SDK finds out about the installation; the data are JSON texts.
class AttributionListener
{
public:
    virtual ~AttributionListener() = default;

    virtual void OnConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

struct AdRevenue
{
    std::string MonetizationNetwork;
    int MediationNetwork = 0;
    double Revenue = 0;
    std::string Currency;
    TextParameters Parameters;
};

/// Which campaign brought the player, and what the player has been worth since.
class AttributionSdk
{
public:
    virtual ~AttributionSdk() = default;

    virtual void SetDebug(bool debug) = 0;
    virtual void Start(const std::string& devKey, const std::string& appId, Ref<AttributionListener> listener) = 0;
    virtual void StartAdRevenue() = 0;

    /// Empty before the start.
    virtual std::string InstallId() const = 0;
    virtual void SetCustomerUserId(const std::string& uid) = 0;
    virtual void SendEvent(const std::string& name, const TextParameters& parameters) = 0;
    virtual void LogAdRevenue(const AdRevenue& revenue) = 0;
};

/// General analytics. It shares its start-up with push messaging.
class AnalyticsSdk
{
public:
    static constexpr std::string_view AVAILABLE = "Available";

    using Parameters = OrderedMap<std::string, std::variant<std::string, double>>;

    virtual ~AnalyticsSdk() = default;

    /// Reports `AVAILABLE`, or the name of what is wrong.
    virtual void CheckAndFixDependencies(std::function<void(const std::string& status)> done) = 0;

    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetSessionTimeout(std::chrono::seconds timeout) = 0;
    virtual void SetUserId(const std::string& uid) = 0;
    virtual void LogEvent(const std::string& name, const Parameters& parameters) = 0;
    virtual void ResetData() = 0;
};

/// The start-up and the app events of a social network's SDK; signing in through it needs the same start.
class AppEventsSdk
{
public:
    virtual ~AppEventsSdk() = default;

    virtual void SetAppIds(const std::vector<std::string>& appIds) = 0;

    /// Calls back also when it fails; `IsInitialized` tells.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, const OrderedMap<std::string, RawJson>& parameters) = 0;
};

}
