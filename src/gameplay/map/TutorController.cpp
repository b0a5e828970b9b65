/*
 * Moves a saved tutorial step forward and keeps one arrow in the scene pointing at what that step
 * asks for. Game events arrive through the On... methods; those that can finish a goal lead to
 * CatchUp, which tests the steps in ascending order against what is bought and completed and ends
 * in CheckTutor, which picks the arrow's target. GoToStep drops the arrow before it stores a step,
 * so a new target has to be chosen by a later check. Completing a shop also starts an announcement
 * promise that AfterAnnouncement waits on. The compass arrows to buy points are a separate path
 * that does not depend on the step.
 */
#include "gameplay/map/TutorController.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "core/GameTriggers.h"
#include "engine/scene/Scene.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "gameplay/characters/BotComponentCustomer.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/NavigationController.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "gameplay/mapobjects/TransitionPoint.h"
#include "gameplay/mapobjects/desks/MapObjectCashboxVip.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "hud/MainScreen.h"
#include "hud/windows/MapEventWindows.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/serverobjects/ServerMaps.h"
#include "ui/windows/WindowsController.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<TutorialPoint, NewShopPoint> registered;

// The objects of the first shop that the tutorial knows by name.
constexpr std::string_view CASH_REGISTER = "CashRegister";
constexpr std::string_view VIP_CASHBOX = "VipShoe";
// Looked for as a part of a can's name, while the other names here are used as whole ids.
constexpr std::string_view TRASH_BOX = "TutorialTrashBox";
constexpr std::string_view STAND_SHOE = "StandShoe";
constexpr std::string_view STAND_SHOE_2 = "StandShoe3";
constexpr std::string_view STORAGE_SHOE = "StorageShoe";
constexpr std::string_view CASHIER = "CashierCrew";
constexpr std::string_view HR = "HR";
constexpr std::string_view UPGRADE_OFFICE = "UpgradeOffice";
// Buying this stand in the first shop switches the compass on.
constexpr std::string_view COMPASS_STAND = "StandShirt3";

/// From this shop on, the tutorial completes a shop whose climate system is still unbought.
constexpr int FIRST_CLIMATE_SHOP = 5;

// Read afresh from the settings on each call, so a step stored by GoToStep is seen by the very
// next test in CatchUp.
int Step()
{
    return Game::User().Settings().TutorStep();
}

bool IsCompleted(int location)
{
    return Game::User().Maps().Data().MapIsCompleted(location);
}

// Callers test the result before use, since the map may have no such object or hold one of another
// type.
template <class T>
Ref<T> Named(const MapBase& map, std::string_view id)
{
    return map.GetMapObjectById(id).As<T>();
}

}

void TutorController::CheckTutor()
{
    if (Step() == TUTOR_COMPLETE)
        return;
    // Undoes Hide, which an upgrade calls when it starts. It has to happen here because ShowArrow
    // returns early when the arrow already hangs on the right target and would leave it hidden.
    Util::SetActive(arrow, true);

    switch (Step())
    {
    // Money waiting at the unbought register comes before any purchase.
    case TUTOR_STEP_BASE_OBJECTS:
        if (!CheckMoneyOnStart())
            TryPointToAny({CASH_REGISTER, STAND_SHOE, STORAGE_SHOE});
        break;
    case TUTOR_STEP_SHOE_STORAGE_MOVE: CheckPlayerAsCashier(); break;
    // The order of the ids is the order of preference: the second stand, the cashier, HR, then the
    // upgrade office.
    case TUTOR_STEP_SECONDARY: TryPointToAny({STAND_SHOE_2, CASHIER, HR, UPGRADE_OFFICE}); break;
    case TUTOR_STEP_GARBAGE_COLLECT: CheckPlayerAsGarbageCollect(); break;
    case TUTOR_COMPLETE_SHOP: CheckForExitPoint(); break;
    case TUTOR_COMPLETE_FOYER: CheckForNewShop(); break;
    case TUTOR_FOLLOW_NEW_SHOP: CheckForAvailableShop(); break;
    // TUTOR_STEP_FINISH and TUTOR_PROGRESS_SHOP end up here: they wait for the shop to be
    // completed and have nothing to point at.
    default: break;
    }
}

void TutorController::ShowArrow(Object& parent, float duration, bool isCling)
{
    constexpr float PAN_TIME = 0.5f;
    // Checks are frequent, so a repeated call for the same target keeps the arrow and does not
    // move the camera again.
    if (arrow && arrow->Parent() == &parent)
        return;
    if (isCling)
        map.SetTarget(parent, duration, PAN_TIME);
    else
        map.ShowTransform();

    DisposeArrow();
    arrow = Game::BasePrefabs().Arrow->Instantiate({.Parent = &parent, .Rotation = Euler({0, -45, 0})});
}

void TutorController::Hide()
{
    // The arrow keeps its place under its target, so CheckTutor can bring the same one back.
    Util::SetActive(arrow, false);
}

void TutorController::DisposeArrow()
{
    if (arrow)
        arrow->Destroy();
    arrow = nullptr;
}

// Returns whether a target was found, which lets TryPointToAny go on to its next id. An object
// that is already in play and is no door gives false.
bool TutorController::TryPointTo(const Ref<MapObjectBase>& object)
{
    if (!object)
        return false;

    // A door is its own target, unless it is still to be bought: then its buy point replaces it
    // below.
    Ref<MapObjectBase> target = object.As<TransitionPoint>();
    // IsInPlay is true for an object without player data, so when it is false there is data to ask
    // for the next level.
    if (!object->IsInPlay() && object->UserMapObject()->IsNextLevelUnlocked())
    {
        // Inactive buy points count too, so a point that is not shown at the moment is still
        // found.
        const auto points = map.GetMapObjects<MapObjectBuyPoint>(Inactive::Include);
        const auto point = std::ranges::find_if(points, [&](const auto& each) { return each->BuyObject() == object; });
        target = point == points.end() ? nullptr : *point;
    }
    if (target)
        ShowArrow(target->GetObject());
    return static_cast<bool>(target);
}

bool TutorController::TryPointToAny(std::initializer_list<std::string_view> ids)
{
    // Stops at the first id that gets the arrow. With the register bought and the shoe stand
    // unlocked but unbought, the register gives false and the arrow goes to the stand's buy point.
    return std::ranges::any_of(ids, [this](std::string_view id) { return TryPointTo(map.GetMapObjectById(id)); });
}

bool TutorController::CheckMoneyOnStart()
{
    const auto desk = Named<MapObjectCashbox>(map, CASH_REGISTER);
    // Applies only before the register is bought; afterwards money lying there is no reason for
    // the arrow.
    if (!desk || desk->IsInPlay() || desk->UserMapObject()->Data().Money <= 0)
        return false;
    ShowArrow(desk->MoneyContainer()->GetObject());
    return true;
}

// Leads through the loop of storage, stand and desk, and picks the place from what is being
// carried right now, so it must be asked again after each move of goods.
void TutorController::CheckPlayerAsCashier()
{
    if (map.LocationId() != TUTORIAL_LOCATION)
        return;
    const auto desk = Named<MapObjectCashbox>(map, CASH_REGISTER);
    const auto stand = Named<MapObjectStand>(map, STAND_SHOE);
    const auto storage = Named<MapObjectStorage>(map, STORAGE_SHOE);
    const MapObjectComponentSlots& hands = *map.Player()->Slots();

    const auto carries = [](const auto& buyer) { return buyer->Character().Slots()->HasProductSlots(); };
    const auto pointAtMiddle = [this](const MapObjectStock& stock) {
        // The middle one by index: 2 of five places, and also 2 of four. A stock needs at least
        // one stay point for this.
        const auto& places = stock.StayPoints().All();
        ShowArrow(places.at(places.size() / 2)->GetObject());
    };

    const bool hasStand = stand && stand->IsBought();
    // Selling comes first: a customer with goods, or goods on the stand, calls the player to the
    // desk. Next, any empty slot in the hands sends the player to a bought storage, so half-full
    // hands go on loading. The stand gets the arrow once the hands are full, or when there is no
    // bought storage to load from.
    if (desk && (std::ranges::any_of(map.Buyers, carries) || (hasStand && stand->Slots()->HasProductSlots())))
        ShowArrow(desk->CasherStayPoint()->GetObject());
    else if (hands.HasEmptySlots() && storage && storage->IsBought())
        pointAtMiddle(*storage);
    else if (hands.HasProductSlots() && hasStand)
        pointAtMiddle(*stand);
    else
        DisposeArrow();
}

void TutorController::CheckPlayerAsGarbageCollect()
{
    if (map.LocationId() != TUTORIAL_LOCATION)
        return;

    Ref<Component> target;
    // With trash in hand the goal is the can; with none it is the slot in the VIP room where trash
    // is picked up.
    if (map.Player()->Slots()->GetLastSlotWithProduct(Game::Static().Items.Trash()))
    {
        const auto cans = map.GetMapObjects<MapObjectTrashCan>();
        const auto can =
            std::ranges::find_if(cans, [](auto& each) { return Strings::Contains(each->Name(), TRASH_BOX); });
        target = can == cans.end() ? nullptr : *can;
    }
    else if (const auto room = Named<MapObjectCashboxVip>(map, VIP_CASHBOX))
        target = room->TrashProductSlot();

    if (target)
        ShowArrow(target->GetObject());
    else
        DisposeArrow();
}

void TutorController::CheckForExitPoint()
{
    if (map.LocationId() == TUTORIAL_LOCATION)
        TryPointTo(Scene::FindFirst<TransitionPoint>(Inactive::Include));
}

void TutorController::CheckForNewShop()
{
    if (const auto point = Scene::FindFirst<NewShopPoint>(Inactive::Include))
        ShowArrow(point->GetObject());
}

void TutorController::CheckForAvailableShop()
{
    auto doors = map.GetMapObjects<TransitionPoint>();
    // In the foyer the doors to completed shops are dropped and the lowest remaining id goes
    // first: with shops 1 and 2 completed and doors to 2, 4 and 3, the arrow goes to 3. In a shop
    // the first door of the map's list is taken as it is.
    if (map.LocationId() == FOYER_LOCATION)
    {
        std::erase_if(doors, [](const auto& door) { return IsCompleted(door->TargetLevel()); });
        std::ranges::sort(doors, {}, [](const auto& door) { return door->TargetLevel(); });
    }
    if (!doors.empty())
        TryPointTo(doors.front()->Point());
}

void TutorController::OnPlayerSellProductAsCashier()
{
    Pass(TUTOR_STEP_SHOE_STORAGE_MOVE, TUTOR_STEP_SECONDARY);
}

// The step stays the same, but the arrow may have to move from the stand to the desk. A sale is
// what ends this step.
void TutorController::OnPlayerMoveProductToStand()
{
    if (Step() == TUTOR_STEP_SHOE_STORAGE_MOVE)
        CheckTutor();
}

void TutorController::OnPlayerCollectGarbage()
{
    Pass(TUTOR_STEP_GARBAGE_COLLECT, TUTOR_STEP_FINISH);
}

void TutorController::OnPlayerExitShop()
{
    // The step numbers grow in playing order, so this covers leaving the shop at any earlier step
    // as well. A later step is left alone, and CatchUp decides what follows.
    if (Step() <= TUTOR_COMPLETE_SHOP)
        GoToStep(TUTOR_COMPLETE_FOYER);
    CatchUp();
}

void TutorController::OnPlayerOpenNewShop()
{
    // A finished tutorial must not be started again by opening a shop.
    if (Step() < TUTOR_COMPLETE)
        GoToStep(TUTOR_PROGRESS_SHOP);
}

void TutorController::OnPlayerOpenAvailableShop()
{
    GoToStep(TUTOR_PROGRESS_SHOP);
}

void TutorController::OnUpgradeMapObject(const MapObjectBase& object)
{
    const std::string& id = object.UserMapObject()->Id();
    if (map.LocationId() == TUTORIAL_LOCATION && id == COMPASS_STAND)
    {
        Game::User().Settings().SetIsCompassAvailable(true);
        if (const auto screen = Scene::FindFirst<MainScreen>())
            screen->DoCompassShow();
    }
    // The arrow may hang on the buy point that has just been used up. CatchUp then sets a new one
    // if the current step has a target.
    DisposeArrow();
    CatchUp();
    DoPurposeBuyPoints(false);
}

// An event that belongs to another step does not move the tutorial: a sale at step 2 merely
// refreshes the arrow.
void TutorController::Pass(int from, int to)
{
    if (Step() != from)
        return CheckTutor();
    GoToStep(to);
    CatchUp();
}

// Places no new arrow; that is left to the next CheckTutor.
void TutorController::GoToStep(int step)
{
    DisposeArrow();
    Game::User().Settings().SetTutorStep(step);
}

// The tests stand in ascending order and each reads the step again, so one call can pass several.
// At step 2 with the upgrade office bought, an owner of the cleaner pack goes to 3, then 999, and
// if the first shop's map is complete on to 1000. Moving a test up would delay its step to the
// next call.
void TutorController::CatchUp()
{
    if (IsBought(COMPASS_STAND))
        Game::User().Settings().SetIsCompassAvailable(true);

    if (Step() == TUTOR_STEP_BASE_OBJECTS && IsBought(STORAGE_SHOE))
        GoToStep(TUTOR_STEP_SHOE_STORAGE_MOVE);
    if (Step() == TUTOR_STEP_SECONDARY && IsBought(CASHIER))
        Game::Triggers().BuyCashier();
    if (Step() == TUTOR_STEP_SECONDARY && IsBought(UPGRADE_OFFICE))
        GoToStep(TUTOR_STEP_GARBAGE_COLLECT);

    // The cans report no trash to an owner of the cleaner pack.
    if (Step() == TUTOR_STEP_GARBAGE_COLLECT && Game::User().Settings().CleanerPackBought())
        GoToStep(TUTOR_STEP_FINISH);

    const bool inFoyer = map.LocationId() == FOYER_LOCATION;
    if (Step() == TUTOR_STEP_FINISH && !inFoyer && map.UserMap().IsCompleted())
        CompleteShop(TUTOR_COMPLETE_SHOP);

    // The HUD's button also leads to the foyer, past the door that ends this step.
    if (Step() == TUTOR_COMPLETE_SHOP && inFoyer)
        GoToStep(TUTOR_COMPLETE_FOYER);
    // With another shop already open and not completed, there is no need to show the way to the
    // foyer or to a door.
    if (Step() >= TUTOR_COMPLETE_SHOP && Step() < TUTOR_PROGRESS_SHOP && IsAnyShopInProgress())
        GoToStep(TUTOR_PROGRESS_SHOP);
    // If MaxLocation is 6, LastShop is 5: completing shop 5 ends the tutorial, completing shop 4
    // leads on to the next door.
    if (Step() == TUTOR_PROGRESS_SHOP && MapMayUnlocked())
        CompleteShop(Game::ShopConfig().LastShop() == map.LocationId() ? TUTOR_COMPLETE : TUTOR_FOLLOW_NEW_SHOP);

    CheckTutor();
}

// False outside the first shop, whatever the player owns there, so steps that depend on these
// purchases wait until that map is loaded.
bool TutorController::IsBought(std::string_view id) const
{
    const UserMapObject* object = map.LocationId() == TUTORIAL_LOCATION ? map.UserMap().GetById(id) : nullptr;
    return object && object->Level();
}

bool TutorController::IsAnyShopInProgress() const
{
    ShopConfig& config = Game::ShopConfig();
    for (int shop = TUTORIAL_LOCATION + 1; shop <= config.MaxLocation(); ++shop)
        if (config.AvailableStore(shop) && !IsCompleted(shop))
            return true;
    return false;
}

bool TutorController::MapMayUnlocked() const
{
    const int location = map.LocationId();
    // A completed shop gives false, which keeps CatchUp from completing it and announcing it
    // twice.
    if (location == FOYER_LOCATION || IsCompleted(location))
        return false;
    return std::ranges::all_of(map.UserMap().MapObjects(), [location](const auto& object) {
        // An unbought climate system is accepted in shop 5 but still holds back shop 4.
        return object->Level() || (location >= FIRST_CLIMATE_SHOP && Strings::Contains(object->Id(), "ClimateSystem"));
    });
}

void TutorController::CompleteShop(int nextStep)
{
    const int location = map.LocationId();
    // Marked before anything is announced, so that later checks already see the shop as completed.
    Game::User().Maps().Data().CompleteMap(location);
    GoToStep(nextStep);

    // A fresh, unresolved promise: from here on AfterAnnouncement holds its actions back until the
    // window has closed.
    announcement = Promise<>();
    // Tied to the user and not to this controller, and with the location copied, since the map may
    // have changed by the time the window closes.
    announcement.Then(Game::User(), [location] {
        ServerLogs::ShopComplete(location);
        Game::Triggers().CompleteShop();
    });
    // The advert comes first, then the window. The captured copy stands for the same promise as
    // the member, so closing the window releases everyone who waits on it.
    Game::PlayInterstitial()->OnAdvertComplete(
        [closed = announcement] { closed.Follow(AbstractWindow::WhenClosed(NewStoreWindow::Of())); });
}

void TutorController::AfterAnnouncement(Owner owner, Action action) const
{
    announcement.Then(std::move(owner), std::move(action)).Done();
}

void TutorController::DoPurposeBuyPoints(bool onlyNew, Action complete)
{
    if (Game::User().Settings().IsCompassAvailable())
    {
        // Leaves a short pause, then waits for open windows to close, so that the arrows do not
        // appear behind them.
        Utils::Wait(0.5f)
            .Then(this, [] { return Game::Windows().WhenAllClosed(); })
            .Then(this, [this, onlyNew] { ShowCompass(onlyNew); })
            .Done();
    }
    else if (complete)
        complete();
}

void TutorController::ShowCompass(bool onlyNew)
{
    for (const auto& point : map.GetMapObjects<MapObjectBuyPoint>())
    {
        if (!point->GetObject().IsActiveInHierarchy() || !point->BuyObject())
            continue;
        // Asked for one name at a time, so a non-empty answer means that this very point
        // qualifies.
        if (!Game::User().Settings().GetNewBuyPoints(onlyNew, {point->BuyObject()->Name()}).empty())
            map.NavigationController().TryShowArrow(NavigationObjectType::Quest, point->GetObject());
    }
}

}
