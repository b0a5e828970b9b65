/*
 * Turns the end times of an offer into countdowns and loads its icon. An end time that has passed
 * counts as zero seconds left, which IsAvailable takes as ended.
 */
#include "hud/offers/IconData.h"

#include "core/assets/AssetsManager.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/TextFormatting.h"
#include "foundation/Utils.h"

#include <algorithm>

namespace tillwave
{

namespace
{

std::int64_t SecondsUntil(std::int64_t time)
{
    // With an end at 1000, a current time of 940 gives 60, and 1200 gives 0 instead of -200.
    return std::max<std::int64_t>(time - GameTime::Now(), 0);
}

std::string ShortDuration(std::int64_t seconds)
{
    return TextFormatting::GetCharNumericTime(seconds, true, 2);
}

}

std::int64_t IconData::TimeLeft() const
{
    return SecondsUntil(EndTime);
}

std::string IconData::TimeLeftString() const
{
    return IsAvailable() ? ShortDuration(TimeLeft()) : Utils::Localize("completed");
}

std::int64_t IconData::LoseTryAgainTimeLeft() const
{
    return SecondsUntil(LoseTryAgainTime);
}

std::string IconData::LoseTryAgainTimeLeftString() const
{
    return ShortDuration(LoseTryAgainTimeLeft());
}

Promise<Ref<OfferIconBase>> IconData::GetIcon()
{
    return AssetsManager::Create<OfferIconBase>(IconPrefabName()).Then(this, [this](const Ref<OfferIconBase>& icon) {
        // The icon gets its data before the caller receives it. A missing one is logged and passed
        // on as null, so callers have to test it.
        if (icon)
            icon->SetData(*this);
        else
            GameLogger::Error("Cant load offer icon " + IconPrefabName());
        return icon;
    });
}

}
