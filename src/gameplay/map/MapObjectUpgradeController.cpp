/*
 * Settles which skin an object takes for its next level. With fewer than two skins the answer is 0
 * at once; otherwise a window asks the player. The answer travels as a promise, which the window's
 * selection handler resolves after any payment in gems, and which closing the window resolves with
 * the last accepted skin, 0 at first. The skin is stored and shown before the caller's completion
 * runs.
 */
#include "gameplay/map/MapObjectUpgradeController.h"

#include "core/Game.h"
#include "gameplay/mapobjects/MapObjectBase.h"
#include "gameplay/mapobjects/SkinAppliers.h"
#include "hud/windows/CustomizeUpgradeWindow.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/GameChecks.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserMapObject.h"
#include "player/ads/UserAds.h"
#include "player/static/StaticData.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/serverobjects/ServerUser.h"

namespace tillwave
{

namespace
{

/// Whichever card is pressed, the advert is that of this skin.
constexpr std::size_t ADVERT_SKIN = 2;

/// Opens the bank when the player is short.
bool PayGems(int gems)
{
    const Item* money2 = Game::Static().Items.Money2();
    if (!Game::Checks().EnoughItems(money2, gems, true, true))
        return false;
    Game::User().Items().RemoveItems(money2, gems);
    // The spend is entered in the local provider's data as well and committed there, so that both
    // counts drop by the same amount.
    LocalServiceProvider& local = LocalServiceProvider::Current();
    local.Data().GetItems().RemoveItem(money2->Id, gems);
    local.Commit();
    return true;
}

void ShowAdvert(int adPoint)
{
    AdvertisingController& adverts = Game::AdvertisingController();
    if (!adverts.IsRewardAvailable(adPoint) || !UserAds::IsRewardAdAvailable(adPoint, true))
        return;
    if (adPoint == 0)
        return Log::Warning("Buy UserShopItem fail, adType: NONE");

    const auto report = [](const AdOptions& advert) { AdvertisingController::ReportShown(advert); };
    adverts.ShowAdPoint(adPoint, Owner(Game::User()).Bind(report), {});
}

}

void MapObjectUpgradeController::TryCustomizeMapObject(MapObjectBase& mapObject, Action complete)
{
    // The next level is read without a test, so the object must still have a level to reach.
    const Promise<int> choice = mapObject.UserMapObject()->NextLevel()->Skins.size() < 2
                                    ? Promise<int>::Resolved(0)
                                    : GatherChoiceFromUser(mapObject);
    choice.Then(mapObject, [&mapObject](int skin) { CustomizeExtension::ApplySkin(mapObject, skin); })
        .Then(std::move(complete))
        .Done();
}

Promise<int> MapObjectUpgradeController::GatherChoiceFromUser(MapObjectBase& mapObject)
{
    const auto window = CustomizeUpgradeWindow::Of(mapObject);
    if (!window)
        return Promise<int>::Resolved(0);

    // The level is paid for, so leaving without a choice takes the free skin. A reload settles it with the next map.
    const Promise<int> choice;
    // Shared by both handlers, because closing the window can settle the promise before the
    // selection handler does. It must therefore hold the new skin before `Close` is called: for
    // skin 1 the result is 1 whichever of the two resolves first.
    const auto chosen = std::make_shared<int>(0);
    window->ClosePromise.Then(this, [choice, chosen] {
        if (Game::IsLoaded().Value())
            choice.Resolve(*chosen);
    });

    const std::vector<ItemSkin>& skins = mapObject.UserMapObject()->NextLevel()->Skins;
    window->Select([window, choice, chosen, &skins](int skin, CustomizeSelectType type) {
        window->ActionPerformed = type != CustomizeSelectType::Free;
        const std::optional<ItemCount>& price = skins.at(skin).GemsUnlock;
        // The pending test comes first, so a press after the choice is settled takes no gems. When
        // the payment fails the window stays open and the promise pending, which lets the player
        // pick again. A skin without a price costs 0.
        if (!choice.IsPending() || (type == CustomizeSelectType::Money2 && !PayGems(price ? price->Count : 0)))
            return;

        *chosen = skin;
        window->Close();
        // With just two skins there is no index 2 to read, hence the size test.
        if (type == CustomizeSelectType::Advert && skins.size() > ADVERT_SKIN)
            ShowAdvert(skins[ADVERT_SKIN].AdvertisingId);
        choice.Resolve(skin);
    });
    return choice;
}

void CustomizeExtension::ApplySkin(MapObjectBase& mapObject, int skin)
{
    // The choice is stored first and stays stored when there is no applier or no next level; only
    // the change of looks is left out then.
    const UserMapObject& data = *mapObject.UserMapObject();
    data.Data().Skin = skin;
    Log::Info("User skin choice: " + std::to_string(skin));
    if (const auto applier = mapObject.Get<ISkinApplier>(); applier && data.NextLevel())
        applier->TryToSetSkin(data.NextLevel()->Id, skin);
}

bool CustomizeExtension::ContainSkins(const MapObjectBase& mapObject)
{
    // An object without user data, or without a next level, counts as having no skins.
    const EntityLevel* next = mapObject.UserMapObject() ? mapObject.UserMapObject()->NextLevel() : nullptr;
    return next && next->HasSkins();
}

}
