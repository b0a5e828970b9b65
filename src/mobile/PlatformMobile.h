#pragma once

#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

class AbstractStorePurchases;
class MobileAnalytics;
class MobileInstallRef;
class MobileNotifications;
class MobileShare;

/// Owns the phone's services. It is added to the game's root at the first load and outlives every reload.
class PlatformMobile : public Component
{
public:
    PlatformMobile();
    ~PlatformMobile() override;

    AbstractStorePurchases& Purchases() const { return *purchases; }
    MobileAnalytics& Analytics() const { return *analytics; }
    MobileNotifications& Notifications() const { return *notifications; }
    MobileShare& Share() const { return *share; }
    MobileInstallRef& InstallRef() const { return *installRef; }

    /// Starts the services the first time; later calls only send the push token again.
    void Init();
    void AnalyticsInit();

    /// Opens the store's page of a package, the game's own when none is given.
    static void GoToStore(const std::optional<std::string>& packageName = {});
    static std::string ShareUrl(const std::optional<std::string>& packageName = {});
    static std::string GetPackageName();

private:
    std::unique_ptr<AbstractStorePurchases> purchases;
    std::unique_ptr<MobileAnalytics> analytics;
    std::unique_ptr<MobileNotifications> notifications;
    std::unique_ptr<MobileShare> share;
    std::unique_ptr<MobileInstallRef> installRef;
    bool inited = false;
};

}
