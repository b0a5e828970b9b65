/*
 * Binds a scene object to its player data, shows the look that fits its level and runs its
 * upgrades as a chain of promises. Init sets the data and the first look; after that every change
 * of level goes through RefreshAfterUpgrade, which updates all objects sharing the data. Upgrade
 * holds a lock of its own for the whole chain, and an upgrade asked for meanwhile can be kept as
 * due until the last lock is released. The tutorial arrow is hidden at the start of the chain and
 * checked again at its end.
 */
#include "gameplay/mapobjects/MapObjectBase.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/animation/Animator.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/MapObjectUpgradeController.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/SkinAppliers.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "hud/LocationHandler.h"
#include "player/UserMapObject.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>
#include <array>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectBase> registered;

constexpr std::string_view UPGRADE_LOCK = "upgrade";

// These kinds stay visible before they are bought. The word may stand anywhere in the id.
bool IsShownUnbought(std::string_view modelId)
{
    constexpr std::array KINDS{"Copter", "Toilet", "WaterCooler", "SnackMachine", "ClimateSystem"};
    return std::ranges::any_of(KINDS, [&](const char* kind) { return Strings::Contains(modelId, kind); });
}

}

void MapObjectBase::Describe(Fields<MapObjectBase>& fields)
{
    fields.Add("levelContents", &MapObjectBase::levelContents);
}

void MapObjectBase::OnCreated()
{
    if (Get<Animator>())
        animationController = AnimationControllerFactory::CreateAnimationController(GetObject());

    // Only active parts are initialised, and those of every level will be needed.
    for (const Ref<Object>& content : levelContents)
        Util::SetActive(content, true);
}

void MapObjectBase::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    userMapObject = data;
    map = &owner;
    // Parts are set up by the first call alone, since Inited turns true when onInit resolves
    // below. Binding other data later changes just the data, the map and the look.
    if (!Inited())
        for (const auto& part : GetAllInChildren<MapObjectComponentBase>())
            part->Init(*this);
    // Comes before the promise resolves, so whoever waits on it finds the right look; it also
    // switches off the level contents that OnCreated had turned on.
    UpdateByUserMapObject();
    onInit.Resolve();
}

bool MapObjectBase::CheckHasData() const
{
    if (!userMapObject)
        Log::Info(Name() + " no config for object;");
    return userMapObject != nullptr;
}

bool MapObjectBase::IsBought() const
{
    return userMapObject && userMapObject->Level();
}

float MapObjectBase::SkinFactor() const
{
    if (!IsBought())
        return 1;
    const std::vector<ItemSkin>& skins = userMapObject->Level()->Skins;
    const int chosen = userMapObject->Data().Skin;
    // A chosen index outside the list counts as no bonus. A value of 120 gives the factor 1.2;
    // zero or less gives 1.
    const int percent = chosen >= 0 && chosen < std::ssize(skins) ? skins[chosen].Value : 0;
    return percent > 0 ? static_cast<float>(percent) / 100 : 1;
}

void MapObjectBase::UpdateByUserMapObject()
{
    if (!userMapObject)
        return;
    // Returns before the look by level is applied, so for these kinds the level contents are not
    // switched here.
    if (IsShownUnbought(userMapObject->Id()))
        return SetActive(true);

    SetActive(IsBought());
    if (IsBought())
        UpdateContentByLevel(userMapObject->Level()->Id);
}

void MapObjectBase::UpdateContentByLevel(int level)
{
    const int count = static_cast<int>(levelContents.size());
    // Levels count from 1 and the list from 0: level 2 of three shows the content at index 1 and
    // hides the others.
    for (int index = 0; index < count; ++index)
        Util::SetActive(levelContents[index], index + 1 == level);
    if (count > 0)
        currentLevelContent = levelContents[std::clamp(level, 1, count) - 1];
}

bool MapObjectBase::CanUpgrade() const
{
    return userMapObject && userMapObject->CanUpgrade();
}

// The new level is set between the two animations, so the look changes after "upgrade_start" has
// played and before "upgrade_end". The skin choice comes first and holds back everything else.
Promise<> MapObjectBase::Upgrade()
{
    // The lock taken below also rejects a second call while this one is running.
    if (IsLocked() || !CanUpgrade())
        return Promise<>::Rejected();

    Game::Sound().OnMapObjectUnitUpgrade();
    Lock(UPGRADE_LOCK);
    map->TutorController().Hide();

    const Promise<> upgraded = ChooseSkin()
                                   .Then(this, [this] { return PlayIfPresent("upgrade_start"); })
                                   .Then(this, [this] { userMapObject->Upgrade(); })
                                   .Then(this, [this] { RefreshAfterUpgrade(); })
                                   .Then(this, [this] { return PlayIfPresent("upgrade_end"); })
                                   .Then(this, [this] { return OnUpgradeFinished(); })
                                   .Finally(this, [this] {
                                       // Done in Finally so that a chain that fails does not leave
                                       // the object locked. Releasing the last lock may start an
                                       // upgrade that became due meanwhile.
                                       Unlock(UPGRADE_LOCK);
                                       map->TutorController().CheckTutor();
                                       map->PostPurchaseActionController().TryStart();
                                   });
    upgraded.Done();
    return upgraded;
}

Promise<> MapObjectBase::UpgradeWhenUnlocked()
{
    // While locked, the request is just noted and the promise is resolved at once, so a caller
    // that waits on it does not wait for the upgrade itself.
    upgradeDue = IsLocked();
    return upgradeDue ? Promise<>::Resolved() : Upgrade();
}

bool MapObjectBase::UpgradeSilent()
{
    if (!CanUpgrade())
        return false;
    const EntityLevel* before = userMapObject->Level();
    userMapObject->Upgrade();
    RefreshAfterUpgrade();
    // Compares the level before and after, because the call may leave it unchanged.
    return userMapObject->Level() != before;
}

Promise<> MapObjectBase::ChooseSkin()
{
    // The callback holds a copy that stands for the same promise, so it can resolve it after this
    // method has returned.
    const Promise<> chosen;
    Game::UpgradeController().TryCustomizeMapObject(*this, [chosen] { chosen.Resolve(); });
    return chosen.Then(this, [this] {
        if (const Ref<HUDContent> hud = Game::HUD().Content())
            hud->LocationHandler->OpenPlacement(*this);
        userMapObject->SkinUpdate();
    });
}

Promise<> MapObjectBase::PlayIfPresent(const char* animation)
{
    if (!animationController || !animationController->HasAnimation(animation))
        return Promise<>::Resolved();

    // The controller also resolves what it plays when it is destroyed, and a map that is being unloaded must not go on.
    return animationController->Play(animation).Then([] { return Utils::NextFrame(); });
}

void MapObjectBase::RefreshAfterUpgrade()
{
    // Several objects may share the same data, and unbought ones are inactive, so the search takes
    // in inactive objects too.
    for (const Ref<MapObjectBase>& object : map->GetMapObjects(Inactive::Include))
        if (object->userMapObject == userMapObject)
            object->UpdateByUserMapObject();
    map->UpdateBuyPoints();
}

Promise<> MapObjectBase::OnUpgradeFinished()
{
    map->TutorController().OnUpgradeMapObject(*this);
    map->PostPurchaseActionController().TryStart();

    // Levels that cost nothing are taken as soon as they are unlocked.
    std::vector<Promise<>> chained;
    // This object is in the list as well and still holds its upgrade lock. If it can go up again,
    // it is marked as due and starts from Unlock; waiting for it here would block the chain that
    // has to release the lock.
    for (const Ref<MapObjectBase>& object : map->GetMapObjects(Inactive::Include))
        if (object->CanUpgrade())
            chained.push_back(object->UpgradeWhenUnlocked());
    return WhenAll(chained);
}

void MapObjectBase::PreviewForSkin(bool use, int skin)
{
    // An unbought object is made visible to show the skin. For a bought one the preview is claimed
    // for the next level, if there is one.
    if (!IsBought())
    {
        SetActive(true);
        if (const auto applier = Get<ISkinApplier>())
            applier->TryToSetSkin(0, skin);
    }
    else if (use && userMapObject->NextLevel())
        userMapObject->ClaimPreview(userMapObject->NextLevel()->Id, skin);
}

void MapObjectBase::Lock(std::string_view key)
{
    lockedByKey.push_back(key.empty() ? TypeName() : std::string(key));
}

void MapObjectBase::Unlock(std::string_view key)
{
    // Takes away one entry, so a key locked twice has to be unlocked twice.
    const auto held = std::ranges::find(lockedByKey, key.empty() ? TypeName() : std::string(key));
    if (held != lockedByKey.end())
        lockedByKey.erase(held);
    // Checks the locks again: with another key still held the upgrade stays due, otherwise it
    // starts now.
    if (upgradeDue)
        UpgradeWhenUnlocked();
}

bool MapObjectBase::IsLockedByKey(std::string_view key) const
{
    return std::ranges::find(lockedByKey, key) != lockedByKey.end();
}

void MapObjectBase::Dispose()
{
    // Leaves the map's list before the scene object is destroyed, so the map keeps no entry for
    // it.
    if (map)
        std::erase(map->MapObjects, Ref(this));
    GetObject().Destroy();
}

void MapObjectBase::OnTriggerEnter(Object& other)
{
    if (Player* player = AsPlayer(other))
        OnPlayerCollideEnter(*player);
}

void MapObjectBase::OnTriggerStay(Object& other)
{
    if (Player* player = AsPlayer(other))
        OnPlayerCollideStay(*player);
}

void MapObjectBase::OnTriggerExit(Object& other)
{
    if (Player* player = AsPlayer(other))
        OnPlayerCollideExit(*player);
}

// Compares the scene objects themselves, so customers and other bodies in the zone are ignored.
// Before Init there is no map and nobody counts as the player.
Player* MapObjectBase::AsPlayer(const Object& other) const
{
    Player* player = map ? map->Player().Get() : nullptr;
    return player && &player->GetObject() == &other ? player : nullptr;
}

void MapObjectBase::SetPlayerNear(bool near)
{
    if (animationController)
        animationController->SetBoolean("player_near", near);
}

}
