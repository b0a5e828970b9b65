/*
 * Answers price and trial questions for a MobileProduct: on iOS every subscription counts as
 * having a trial, on Android only one with a free trial period, elsewhere none.
 */
#include "mobile/purchases/StoreProducts.h"

#include "foundation/TextFormatting.h"
#include "platform/device/Device.h"

namespace tillwave
{

std::string MobileProduct::Price() const
{
    return CurrencyCodeMapper::CheckCurrencies(metadata.PriceText);
}

bool MobileProduct::HasTrial() const
{
    const std::string& platform = Device::Get().Facts.Platform;
    return kind == ProductKind::Subscription &&
           (platform == DeviceFacts::IOS || (platform == DeviceFacts::ANDROID && !metadata.FreeTrialPeriod.empty()));
}

}
