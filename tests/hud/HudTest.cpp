#include "hud/HudTest.h"

#include "core/BasePrefabs.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "mobile/adverts/AdvertisingController.h"
#include "service/provider/LocalServiceProvider.h"

namespace tillwave
{

Object& HudTest::InWindow(const std::string& path)
{
    return Below(Game::Windows().CurrentScreen().Value()->GetObject(), path);
}

Object& HudTest::Below(Object& top, const std::string& path)
{
    Ref<Object> object = top;
    for (const std::string& name : Strings::Split(path, '/'))
        if (object = object->FindDescendant(name); !object)
            throw std::runtime_error(top.Name() + " has no " + path);
    return *object;
}

void HudTest::SetCount(const Item* item, int count)
{
    LocalServiceProvider::Current().Data().GetItems()[item->Id] = count;
    Game::User().Items().SetCount(item->Id, count);
}

int HudTest::StoredCount(const Item* item)
{
    return LocalServiceProvider::Current().Data().GetItems().GetCount(item->Id);
}

MapObjectBoost& HudTest::PlaceBoost(const Item* boost)
{
    auto& pickup =
        dynamic_cast<MapObjectBoost&>(Map().AddNewObject(*Game::BasePrefabs().BoostSpeed, nullptr, {100, 0, 100}));
    pickup.SetBoost(*boost);
    return pickup;
}

void HudTest::Tap(std::string_view button)
{
    game.TapWhenShown(button);
    Settle();
}

void HudTest::Tap(const Object& button)
{
    game.Tap(button);
    Settle();
}

void HudTest::WatchAdvert(std::string_view button)
{
    game.TapWhenShown(button, 30);
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindButton("SkipAdvert") != nullptr; }));
    ASSERT_TRUE(game.WaitUntil([&] { return !Game::AdvertisingController().IsAdShowing(); }));
    game.Frames(20);
}

void HudTest::SkipAdvert(std::string_view button)
{
    game.TapWhenShown(button, 30);
    game.TapWhenShown("SkipAdvert");
    game.Wait(1);
}

void HudTest::GoTo(int location)
{
    Game::ChangeMap(location);
    WaitForLocation(location);
}

void HudTest::WaitForLocation(int location)
{
    ASSERT_TRUE(game.WaitUntil([&] { return game.Location() == location && !Scene::FindObject("SimpleLoading"); }));
    Settle();
}

}
