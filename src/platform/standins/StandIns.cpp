#include "platform/standins/StandIns.h"

#include "engine/base/Process.h"
#include "platform/standins/DesktopAdverts.h"
#include "platform/standins/DesktopAnalytics.h"
#include "platform/standins/DesktopDialogs.h"
#include "platform/standins/DesktopNotifications.h"
#include "platform/standins/DesktopStore.h"

namespace tillwave
{

namespace
{

/// The game asks for the interface, a test for the stand-in itself.
template <class Interface, class Desktop, class... Args>
void Install(const Args&... arguments)
{
    const auto standIn = std::make_shared<Desktop>(arguments...);
    Process::Provide<Interface>(standIn);
    Process::Provide<Desktop>(standIn);
}

}

void InstallPhoneStandIns(const std::filesystem::path& folder)
{
    Install<AdMediation, DesktopAdMediation>();
    Install<AppOpenAds, DesktopAppOpenAds>();
    Install<AdConsent, DesktopAdConsent>();
    Install<AppStore, DesktopStore>(folder);
    Install<AttributionSdk, DesktopAttribution>(folder);
    Install<AnalyticsSdk, DesktopAnalytics>();
    Install<AppEventsSdk, DesktopAppEvents>();
    Install<Tracking, DesktopTracking>(folder);
    Install<LocalNotifications, DesktopNotifications>(folder);
    Install<PushMessaging, DesktopPushMessaging>(folder);
    Install<TermsDialog, DesktopTermsDialog>();
    Install<ShareSheet, DesktopShareSheet>();
    Install<ReviewPrompt, DesktopReviewPrompt>();
}

}
