/*
 * Creates the phone's services together in the constructor but starts them later, in Init, with
 * analytics started by a separate call. It also builds the store link from the build settings.
 */
#include "mobile/PlatformMobile.h"

#include "engine/base/Encoding.h"
#include "foundation/BuildSettings.h"
#include "mobile/MobileInstallRef.h"
#include "mobile/MobileShare.h"
#include "mobile/analytics/MobileAnalytics.h"
#include "mobile/notifications/MobileNotifications.h"
#include "mobile/purchases/StorePurchases.h"
#include "platform/device/Device.h"

namespace tillwave
{

PlatformMobile::PlatformMobile()
    : purchases(std::make_unique<StorePurchases>()), analytics(std::make_unique<MobileAnalytics>()),
      notifications(std::make_unique<MobileNotifications>()), share(std::make_unique<MobileAndroidShare>()),
      installRef(std::make_unique<MobileAndroidInstallRef>())
{
}

// Defined here because the header only forward-declares the services, and unique_ptr needs their
// full types to delete them.
PlatformMobile::~PlatformMobile() = default;

void PlatformMobile::Init()
{
    if (std::exchange(inited, true))
        return notifications->ResendFirebaseToken();
    Log::Info("PlatformMobile inited");
    notifications->Init();
    share->Init();
    installRef->Init();
}

void PlatformMobile::AnalyticsInit()
{
    // Unlike Init, this has no guard: every call initializes analytics again.
    Log::Info("Analytics init");
    analytics->Init();
}

void PlatformMobile::GoToStore(const std::optional<std::string>& packageName)
{
    Device::Get().OpenUrl(ShareUrl(packageName));
}

std::string PlatformMobile::ShareUrl(const std::optional<std::string>& packageName)
{
    // Adds the id as the first query parameter, so StorePage must not contain a query already.
    return BuildSettings::Instance().StorePage + "?id=" + UrlEscape(packageName.value_or(GetPackageName()));
}

std::string PlatformMobile::GetPackageName()
{
    return BuildSettings::Instance().AppId;
}

}
