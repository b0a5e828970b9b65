#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Json.h"
#include "engine/base/OrderedMap.h"

#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

class AppsFlyerPartner;
class FirebaseAnalyticsPartner;

enum class AnalyticsPartnerType
{
    AppsFlayer,
    Facebook,
    Firebase
};

class IAnalyticsPartner
{
public:
    virtual ~IAnalyticsPartner() = default;

    /// Called at every load.
    virtual void Init() = 0;
    virtual void StarApp() {}

    /// Takes a list of {"ev_name", "ev_data"}, and sends them once the partner has started.
    virtual void HandleServerEvent(const RawJson& events) = 0;
    virtual void EndApp() {}
};

class ISetUserId
{
public:
    virtual ~ISetUserId() = default;

    virtual void SetUserId(const std::string& uid) = 0;
};

/// Owns the analytics partners that the stored switches allow, and routes the server's events to them.
class MobileAnalytics
{
public:
    MobileAnalytics();

    void Init();

    /// Takes the "events" of an answer: lists of events by the partner's code.
    void HandleServerEvents(const OrderedMap<std::string, RawJson>& events);
    void SetUserId(const std::string& uid);

    /// Never rejects.
    static Promise<std::optional<std::string>> GetAdvertisingId();

    /// Null when the partner is switched off.
    AppsFlyerPartner* AppsFlyer() const;
    FirebaseAnalyticsPartner* Firebase() const;

    /// Puts a partner that ignores everything in that one's place.
    void AddDisabledPartner(AnalyticsPartnerType type);

    template <class T>
    void SafePartnerAction(const std::function<void(T&)>& action)
    {
        for (const auto& [type, partner] : partners)
            if (T* wanted = dynamic_cast<T*>(partner.get()))
                action(*wanted);
    }

private:
    OrderedMap<AnalyticsPartnerType, std::shared_ptr<IAnalyticsPartner>> partners;
};

}
