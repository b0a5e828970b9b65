/*
 * Pairs a pack with the bank position that suits the player's progress, and carries that pair
 * through display and purchase. `Of` turns away positions with too few items, which is what lets
 * `CountText` index the list without a check.
 */
#include "hud/windows/PackOffer.h"

#include "core/Game.h"
#include "engine/scene/Scene.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/map/UserProgress.h"
#include "hud/INoAdsHolder.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBank.h"
#include "ui/controls/Buttons.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

int PackOffer::Level()
{
    // With five shops, building 1 and 2 gives 3, building 1 and 3 gives 4, and building all five
    // gives 5 rather than 6. A map without objects counts as built, since `all_of` holds for an
    // empty range.
    const int lastShop = Game::ShopConfig().LastShop();
    int built = 0;
    int highest = 0;
    for (const auto& [id, map] : Game::User().Maps().All())
    {
        if (id >= FOYER_LOCATION || !std::ranges::all_of(map->MapObjects(), &UserMapObject::Level))
            continue;
        ++built;
        highest = std::max(highest, id);
    }
    return built == lastShop ? lastShop : highest + 1;
}

bool PackOffer::IsOpen(Pack pack)
{
    if (!Game::HasUser() || !Game::User().HasParts())
        return false;
    const UserSettings& settings = Game::User().Settings();
    return settings.IsPrompted(pack) && !settings.IsBought(pack);
}

std::optional<PackOffer> PackOffer::Of(Pack pack)
{
    const UserBank::Position position = Game::User().Bank().GetPack(pack, Level());
    if (!position)
        return std::nullopt;
    if (position->BuyItems.size() < (pack == Pack::Vip ? 4u : 2u))
    {
        Log::Error(fmt::format("The pack at bank position {} has too few items", position->Id));
        return std::nullopt;
    }
    return PackOffer(pack, position);
}

std::string PackOffer::CountText() const
{
    const int count = position->BuyItems[pack == Pack::Vip ? 0 : 1].Count;
    // The division drops the remainder: 2500 becomes "2K".
    return pack == Pack::Vip || pack == Pack::NoAds ? std::to_string(count) : fmt::format("{}K", count / 1000);
}

void PackOffer::SellWith(ButtonText& button, Action onBought) const
{
    // The handler copies the offer, which may be gone by the time of the press, and looks for the
    // holder only then.
    UserBank::MakeBuyButton(Ref(button), nullptr, position, [offer = *this, onBought] {
        const Ref<INoAdsHolder> holder = Scene::FindFirst<INoAdsHolder>();
        Game::User().Bank().Buy(offer.position,
                                std::make_shared<PackMetaPayment>(offer.pack, holder, offer.position, onBought));
    });
}

}
