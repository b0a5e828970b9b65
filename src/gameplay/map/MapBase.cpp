/*
 * Brings a loaded location to life and keeps it running. Init makes the controllers, initialises
 * the scene's objects, adds the player and then applies upgrades and income; the order matters, as
 * later stages use what earlier ones left behind. Afterwards a timer saves the game, per-frame
 * updates drive the navigation, and SetTarget lends the camera to other objects. Objects made
 * later go through AddNewObject, which puts them on the same MapObjects list that the lookups
 * read.
 */
#include "gameplay/map/MapBase.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "engine/base/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "gameplay/characters/BotComponentStaff.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/CameraControls.h"
#include "gameplay/map/ClimateController.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "gameplay/map/NavigationController.h"
#include "gameplay/map/OfflineRewardHandler.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "gameplay/mapobjects/goods/MapObjectDelivery.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/serverobjects/ServerUser.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<Map> registered;

constexpr int DEBUG_MONEY = 100000;
constexpr float CAMERA_RETURN_TIME = 0.5f;

}

// Defined here because the header only forward-declares the controllers, and unique_ptr needs
// their complete types to delete them.
MapBase::MapBase() = default;
MapBase::~MapBase() = default;

void MapBase::Describe(Fields<MapBase>& fields)
{
    fields.Add("playerSpawn", &MapBase::playerSpawn);
    fields.Add("exit", &MapBase::exit);
    fields.Add("boostersSpawner", &MapBase::boostersSpawner);
    fields.Add("delivery", &MapBase::delivery);
    fields.Add("maxText", &MapBase::maxText);
    fields.Add("cameraDistance", &MapBase::cameraDistance);
}

void MapBase::Init(tillwave::UserMap& data)
{
    const Settings& settings = Game::Settings();
    userMap = &data;
    cameraControls = Game::MainCamera()->Get<CameraControls>();
    cameraControls->Init(playerSpawn->Position(), cameraDistance);

    // The controllers exist before the objects are initialised, because objects receive this map
    // and its accessors dereference these pointers unchecked. The percentage becomes a share: 30
    // gives 0.3.
    climateController = std::make_unique<tillwave::ClimateController>(
        *this, settings.ClimateSystemTime, static_cast<float>(settings.ClimateSystemSpeedPrc) * 0.01f);
    tutorController = std::make_unique<tillwave::TutorController>(*this);
    navigationController = std::make_unique<tillwave::NavigationController>(*this);
    postPurchaseController = std::make_unique<tillwave::PostPurchaseActionController>(*this);

    InitMapObjects();
    boostersSpawner->Init(*this);
    climateController->Init();
    // From here Player() is set; FollowPlayer and UpdateUpgrades below dereference it.
    player = AddNewObject(*Game::BasePrefabs().PlayerPrefab, nullptr, playerSpawn->Position()).Get<tillwave::Player>();
    FollowPlayer();
    maxText->SetActive(false);

    UpdateUpgrades(false);
    UpdateIncome();
    UpgradeSilent();
    // A SaveDuration of 30 gives an interval of 30,000; the 64-bit factor keeps the product from
    // overflowing int.
    GameTime::Subscribe(
        this, [this] { Save(); }, std::int64_t{settings.SaveDuration} * 1000);

    navigationController->Init();
    tutorController->CheckTutor();
    StartPostPurchaseVisits();
    OfflineRewardHandler::Instance()->Init();
    Utils::Wait(0.25f).Then(this, [this] { tutorController->DoPurposeBuyPoints(false); }).Done();
}

void MapBase::InitMapObjects()
{
    // Queues, piles and buy points come first, so that the objects with player data find them ready.
    std::vector<Ref<MapObjectBase>> objects = Scene::FindAll<MapObjectBase>();
    // With A and C holding player data and B and D none, the order A, B, C, D becomes B, D, A, C.
    // The object's name is the key to its data, so renaming it in the scene detaches it.
    std::ranges::stable_partition(objects, [this](const auto& object) { return !userMap->GetById(object->Name()); });
    for (const Ref<MapObjectBase>& object : objects)
    {
        // An object enters MapObjects after its own Init, so a search made during Init does not
        // find the object itself. Walking the local list lets Init call AddNewObject, which
        // changes MapObjects.
        Log::Guard([&] { object->Init(userMap->GetById(object->Name()), *this); });
        MapObjects.push_back(object);
    }
}

void MapBase::StartPostPurchaseVisits()
{
    using Visits = tillwave::PostPurchaseActionController;
    // Subscribed before TryStart, so that a start within that call is not missed.
    postPurchaseController->OnStart.Add(this, [this] { climateController->TryStart(); });
    if (const Settings::Entry* entry = Game::Settings().GetLocationSettings(LocationId()))
    {
        postPurchaseController->WithMinMax(Utils::GetValue(*entry, "min"), Utils::GetValue(*entry, "max"))
            .WithChances(Utils::GetValue(*entry, "cashier_crew_probability", Visits::DEFAULT_CASHIER_CHANCE),
                         Utils::GetValue(*entry, "employee_probability", Visits::DEFAULT_PORTER_CHANCE),
                         Utils::GetValue(*entry, "visitor_probability", Visits::DEFAULT_CUSTOMER_CHANCE));
    }
    postPurchaseController->TryStart();
}

int MapBase::LocationId() const
{
    return userMap->Id();
}

MapObjectBase& MapBase::AddNewObject(const Template& prefab, UserMapObject* data, Vec3 position)
{
    const auto object = prefab.Instantiate({&GetObject(), position, NO_ROTATION}).Get<MapObjectBase>();
    object->Init(data, *this);
    // Drops entries that have become empty. The returned reference is to the object, not to its
    // list slot, so later growth of the list does not affect it.
    std::erase(MapObjects, nullptr);
    return *MapObjects.emplace_back(object);
}

Ref<MapObjectBase> MapBase::GetMapObjectById(std::string_view id) const
{
    const auto found =
        std::ranges::find_if(MapObjects, [id](const auto& object) { return object && object->Name() == id; });
    return found == MapObjects.end() ? nullptr : *found;
}

void MapBase::Buy(const Item& item, int count)
{
    Game::User().Items().AddItems(&item, count);
    LocalServiceProvider::Current().Data().GetItems().AddItem(item.Id, count);
    Game::User().Quests().Data().OnEarnMoney(count);
}

void MapBase::UpdateUpgrades(bool near)
{
    const float hired = userMap->Upgrades().GetValue(MapData::HR_UPGRADES, MapData::EMPLOYEE);
    // Counts on its own instead of rereading Porters, so it ends whether or not a new porter has
    // listed itself yet: with 2 present and 4 hired it makes two.
    for (auto count = static_cast<float>(Porters.size()); count < hired; ++count)
    {
        const Ref<SpawnPoint> point =
            near ? boostersSpawner->GetNearestPoint(false) : Utils::RandomElement(boostersSpawner->SpawnPoints());
        AddNewObject(*Game::BasePrefabs().BotPorterPrefab, nullptr, point ? point->Position() : exit->Position());
    }
    for (const Ref<BotComponentPorter>& porter : Porters)
        porter->UpdateUpgrades();
    player->UpdateUpgrades();
}

void MapBase::UpdateIncome()
{
    // Income is for ids from TUTORIAL_LOCATION up to, but not including, FOYER_LOCATION.
    if (LocationId() < TUTORIAL_LOCATION || LocationId() >= FOYER_LOCATION)
        return;
    Buy(*Game::Static().Items.Money1(), Game::ShopConfig().GetLocationIncome(LocationId()));
    Game::ShopConfig().SetLocationVisit(LocationId());
}

void MapBase::UpgradeSilent()
{
    // One upgrade may unlock a free level of an object that has already been asked.
    const auto upgrade = [](const Ref<MapObjectBase>& object) { return object->UpgradeSilent(); };
    // Each success restarts the search on a fresh list; the loop ends when a whole pass upgrades
    // nothing, so UpgradeSilent must return false once an object has no more to give.
    while (std::ranges::any_of(GetMapObjects(Inactive::Include), upgrade))
    {
    }
}

void MapBase::UpdateBuyPoints()
{
    for (const auto& point : GetMapObjects<MapObjectBuyPoint>(Inactive::Include))
        point->UpdateByUserMapObject();
}

void MapBase::Save()
{
    Game::ServiceProvider().RequestPromise(SaveDataOperation{}, true);
    Game::User().Settings().SetLastTimeGame(GameTime::Now());
}

int MapBase::BoostTimeLeft(const Item& boost) const
{
    return userMap->ServerData().GetBoostTimeLeft(boost);
}

void MapBase::SetTarget(Object& target, float duration, float delay)
{
    // With a delay of 1 and a duration of 2, control is gone for 3.5 seconds: 1 there, 2 waiting,
    // 0.5 back. Finally also runs when a move is interrupted, so the player gets control back then
    // too.
    player->ControlAvailable = false;
    cameraControls->SetTarget(target, delay)
        .Then(this, [duration] { return Utils::Wait(duration); })
        .Then(this, [this] { return cameraControls->MoveTo(player->Position(), CAMERA_RETURN_TIME); })
        .Finally(this, [this] { FollowPlayer(); })
        .Done();
}

Promise<> MapBase::ShowTransform()
{
    return cameraControls->MoveTo(player->Position(), 0).Finally(this, [this] { FollowPlayer(); });
}

void MapBase::FollowPlayer()
{
    player->ControlAvailable = true;
    cameraControls->SetTarget(player->GetObject());
}

void MapBase::OnUpdate()
{
    // Init sets player after navigationController, so this check covers both.
    if (!player)
        return;
    if (Input::WentDown(Key::P))
        Buy(*Game::Static().Items.Money1(), DEBUG_MONEY);
    navigationController->Update();
}

void MapBase::OnDestroyed()
{
    // The camera comes from Game, not from this map, so it is told to let go of what it follows;
    // the reference is empty if Init has not run.
    if (cameraControls)
        cameraControls->SetTarget(nullptr);
}

}
