/*
 * Holds the shipped content against what relies on it: names quoted in the sources, rows of the
 * tables, and objects placed in the scenes. Tests start a game far enough for its tables to be
 * loaded, then load assets or open a location's scene and search it, inactive objects included.
 * The `Location` tests run once for each shop and the foyer, each with its own game. Many checks
 * first assert that there is something to examine, because a loop over nothing would pass.
 */
#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/assets/AssetPackages.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Content.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Files.h"
#include "engine/base/Json.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/Model.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Sprite.h"
#include "foundation/Settings.h"
#include "gameplay/characters/BotComponentPremiumVisitor.h"
#include "gameplay/map/BreakdownConfig.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "gameplay/mapobjects/MapObjectStayPoint.h"
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectDelivery.h"
#include "gameplay/mapobjects/machines/Repairable.h"
#include "player/static/StaticData.h"
#include "support/TestEngine.h"
#include "support/game/TestGame.h"

#include <regex>
#include <set>

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

/// The first group of each match in the game's sources. Only lines that hold `hint` are tried, since a regex is slow.
std::set<std::string> QuotedInSources(std::string_view hint, const std::string& pattern)
{
    const std::regex expression(pattern);
    std::set<std::string> found;
    // Matching goes line by line, so a call is found only if its quoted name stands on the same
    // line. Lines that begin with `//` are passed over, so a call that is commented out demands no
    // content.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Build::SourceFolder() / "src"))
        for (const std::string& line : Strings::Split(Files::Read(entry.path()).value_or(""), '\n'))
            if (Strings::Contains(line, hint) && !Strings::Trim(line).starts_with("//"))
                for (std::sregex_iterator match(line.begin(), line.end(), expression), end; match != end; ++match)
                    found.insert((*match)[1]);
    // An empty set would let the callers' loops pass without checking anything, for instance after
    // the function searched for was renamed.
    EXPECT_FALSE(found.empty()) << pattern;
    return found;
}

TEST(Content, HasEveryTextSoundAndPictureThatTheCodeOrTheTablesName)
{
    TestGame game({.Until = StartUntil::Loaded});
    // The closing quote must be followed by a comma or bracket. `Localize("ok")` gives `ok`, while
    // `Localize("shop_" + name)` gives nothing, since its key is known only at run time. The raw
    // string needs the delimiter `re` because the pattern itself contains `)"`.
    std::set<std::string> texts = QuotedInSources("Localize(\"", R"re(Localize\("(\w+)"[,)])re");
    std::set<std::string> sprites;
    for (const Item* item : Game::Static().Items.All())
        sprites.insert(item->IconPath());
    for (const Entity* entity : Game::Static().Entities.All())
    {
        // The entity's `ModelId` has to exist as a text only when some level offers a choice of
        // more than one skin.
        if (std::ranges::any_of(entity->Levels, [](const EntityLevel& level) { return level.Skins.size() > 1; }))
            texts.insert(entity->ModelId);
        for (const Item* product : entity->Products())
            EXPECT_TRUE(Assets::Load<Template>(product->GetProductPath())) << product->ModelId;
    }

    for (const std::string& key : texts)
        EXPECT_TRUE(Game::Localization().ContainsKey(key)) << key;
    for (const std::string& key : sprites)
        EXPECT_TRUE(Assets::Load<Sprite>(key)) << key;
    // Unlike the pattern for texts, this one ends at the closing quote, so the first part of a
    // joined name would be demanded as a sound too. Either folder may hold the clip.
    for (const std::string& name : QuotedInSources("PlaySound(\"", R"re(PlaySound\("(\w+)")re"))
        EXPECT_TRUE(Assets::Load<AudioClip>("sound/sfx/" + name) || Assets::Load<AudioClip>("sound/" + name)) << name;
}

TEST(Content, EveryModelPictureWindowAndProductLoads)
{
    TestGame game({.Until = StartUntil::Loaded});
    for (const std::string& key : Content::List("models", ".json"))
        EXPECT_TRUE(Assets::Load<Model>(key)) << key;
    for (const std::string& key : Content::List("img", ".svg"))
        EXPECT_TRUE(Assets::Load<Sprite>(key)) << key;

    // Parent of every instance made below, switched off before the first one is made.
    Object& shelf = Object::Create("Shelf");
    shelf.SetActive(false);
    for (const char* folder : {"Windows", "Products", "Boosts", "Characters"})
    {
        // Keys come without their extension, hence the `.json` added for reading. Counting slashes
        // keeps to files directly in the folder: `Windows/Shop` is tried, `Windows/Parts/Row` is
        // not.
        for (const std::string& key : Content::List(folder, ".json"))
        {
            // One with parameters is only a piece of others.
            if (!Strings::Contains(*Content::Read(key + ".json"), "\"params\"") && std::ranges::count(key, '/') == 1)
                EXPECT_NO_THROW(Assets::Load<Template>(key)->Instantiate(&shelf)) << key;
        }
    }
}

/// Opens a location's scene as it is authored, beside the game, before the player has entered any.
void LoadLocation(int location)
{
    // Locations count from 0 and scene names from 1, so location 2 is `Scenes/Map_3`.
    const std::string key = fmt::format("Scenes/Map_{}", location + 1);
    // The same key names the package and the scene. When there is such a package, the scene is
    // loaded inside the callback, while the package is being read from.
    if (AssetPackages::Get().Has(key))
        AssetPackages::Get().ReadFrom(key, [&] { Scene::Load(key); });
    else
        Scene::Load(key);
}

/// What is missing for the window that a machine's first breakdown opens in the loaded location: without the
/// location's row in the table it shows no title, text or picture.
std::vector<std::string> BreakdownWindowFaults(int location)
{
    const auto machines = Scene::FindAll<MapObjectBase>(Inactive::Include);
    // Gives null for an object that is not `Repairable`, so the pointer also serves as the yes or
    // no of the search below.
    const auto breaks = [](const Ref<MapObjectBase>& object) { return dynamic_cast<const Repairable*>(object.Get()); };
    // Where nothing can break down the window never opens, so a missing row is no fault.
    if (std::ranges::none_of(machines, breaks))
        return {};
    const BreakdownLocation* row = Game::BreakdownConfig().TryGetBreakdown(location);
    // Has to return here, since the checks below read through `row`.
    if (!row)
        return {fmt::format("Config/Breakdowns.json has no row for shop {}, whose machines break down: the window "
                            "of their first breakdown would show no title, text or picture",
                            location)};
    std::vector<std::string> faults;
    // Both columns hold keys of the localization, not the words themselves, so a filled cell can
    // still show nothing useful.
    for (const std::string& key : {row->Title, row->Description})
        if (!Game::Localization().ContainsKey(key))
            faults.push_back(fmt::format("Config/Breakdowns.json gives shop {} the text {}, which "
                                         "lang_en.json lacks: the window of a first breakdown would show \"@{}\"",
                                         location, key, key));
    return faults;
}

/// A location's scene as it is authored, opened beside the game before the player has entered any.
class Location : public testing::TestWithParam<int>
{
protected:
    // `game` is declared further down but, being a member, is complete before this body runs, so
    // the scene opens in a game that is already loaded.
    Location() { LoadLocation(GetParam()); }

    // Finds a way from the player's spawn to the place and checks that it ends no further off than
    // `within`.
    static void ExpectAWayTo(const Component& place, float within)
    {
        const std::vector<Vec3> way =
            NavMesh::Current()->FindPath(Scene::FindObject("PlayerSpawn")->Position(), place.Position());
        // Guards `back()` below, which must not be called on an empty path. The assertion leaves
        // only this helper, so the caller goes on to the next place.
        ASSERT_FALSE(way.empty()) << place.GetObject().Path();
        // The place is brought down to height 0 before measuring: one at (2, 0.8, 3) is compared
        // as (2, 0, 3). The end of the way is taken as it is.
        EXPECT_LE(glm::distance(way.back(), place.Position() * Vec3(1, 0, 1)), within) << place.GetObject().Path();
    }

    TestGame game{{.Until = StartUntil::Loaded}};
};

TEST_P(Location, ShowsAndSellsEachOfItsEntitiesAndHasAWayToEveryPlace)
{
    const auto objects = Scene::FindAll<MapObjectBase>(Inactive::Include);
    const auto buyPoints = Scene::FindAll<MapObjectBuyPoint>(Inactive::Include);
    for (const Entity* entity : Game::Static().Entities.All())
    {
        if (entity->LocationId != GetParam())
            continue;
        // Used on the objects themselves and, further down, on what each buy point sells. The null
        // check is for a reference that is empty.
        const auto isIt = [&](const auto& object) { return object && object->Name() == entity->ModelId; };
        // One priced level is enough to require a buy point. With none, a buy point for the entity
        // is an error too.
        const bool isPriced =
            std::ranges::any_of(entity->Levels, [](const EntityLevel& level) { return level.Price.has_value(); });
        // Exactly one, so an entity placed twice fails just as a missing one does.
        EXPECT_EQ(std::ranges::count_if(objects, isIt), 1) << entity->ModelId;
        EXPECT_EQ(std::ranges::count_if(buyPoints, isIt, &MapObjectBuyPoint::BuyObject), isPriced ? 1 : 0)
            << entity->ModelId;
    }

    // At least nine places are needed, as the comparison is strict.
    for (const auto& desk : Scene::FindAll<MapObjectCashbox>(Inactive::Include))
        EXPECT_GT(desk->Queue().Get<MapObjectComponentStayPoints>()->Count(), 8)
            << "nobody would queue at " << desk->Name();
    for (const auto& place : Scene::FindAll<MapObjectStayPoint>(Inactive::Include))
        ExpectAWayTo(*place, 0.2f);

    // A buy point may lie where its furniture is going to stand.
    for (const auto& point : buyPoints)
        ExpectAWayTo(*point, 1.3f);
}

TEST_P(Location, ThrowsAlongThePremiumVisitorsWalkWhatItsOfferCreditsWithoutIt)
{
    const auto paths = Scene::FindAll<MapObjectPremiumVisitorPath>(Inactive::Include);
    const int offers = Game::Settings().GetPremiumVisitorBoostShopItemsCount(GetParam());
    if (offers == 0)
    {
        // A location without offers must not have a path either, and the rest of the test has
        // nothing to compare.
        EXPECT_THAT(paths, testing::IsEmpty()) << "nobody would walk it";
        return;
    }

    // One walk to each place of the path, each throwing `Rate` pieces of `Weight`.
    ASSERT_THAT(paths, testing::SizeIs(1));
    const int walks = paths.front()->Queue().Get<MapObjectComponentStayPoints>()->Count();
    for (int index = 0; index < offers; ++index)
    {
        for (const auto& [kind, id] : Game::Settings().GetPremiumVisitorBoostShopItems(GetParam(), index))
        {
            const ShopItem& offer = *Game::Static().Shop.Get(id);
            // With 4 places on the path, a `Rate` of 5 and a `Weight` of 10, the walks throw 4 * 5
            // * 10 = 200, which must be the offer's `Count`. Adding or removing a place in the
            // scene therefore upsets every offer of that location.
            EXPECT_EQ(walks * offer.Rate * offer.Weight, offer.Count) << kind << " " << id;
        }
    }
}

TEST_P(Location, HasAPostForTheStaffOfEachOfItsMachines)
{
    // Without one, the staff that a pack or a booster pays for never comes.
    const auto spawners = Scene::FindAll<MapBoostersSpawner>(Inactive::Include);
    // Stops the test unless there is exactly one, because `front()` is used on the list below.
    ASSERT_THAT(spawners, testing::SizeIs(1));
    for (const auto& object : Scene::FindAll<MapObjectBase>(Inactive::Include))
    {
        const auto* machine = dynamic_cast<const Repairable*>(object.Get());
        if (!machine)
            continue;
        const Ref<SpawnPoint> post = spawners.front()->StaffPoint(machine->NavType());
        // The spawn point is tested for null before it is asked for its stay point, so a missing
        // post is reported and not dereferenced.
        EXPECT_TRUE(post && post->Get<MapObjectStayPoint>())
            << object->Name() << " has no StaffPost named in the scene's MapBoostersSpawner for its repairer";
    }
}

TEST_P(Location, FliesItsCopterAsFastAsEachOfItsSkinsCardsSays)
{
    // A flight waits for the start delay divided by its skin's factor, counted from the start of the one before, and
    // for that one to end. A skin whose wait is shorter than the flight is held back by it, short of its card's "+N%".
    for (const auto& copter : Scene::FindAll<MapObjectDelivery>(Inactive::Include))
    {
        const float flight = copter->Get<Animator>()->StateLength("on");
        // A length of 0 would make the comparison below hold for every skin.
        ASSERT_GT(flight, 0) << copter->Name() << " has no flight";
        const auto& entities = Game::Static().Entities.All();
        // The location is compared as well as the name, so an entity with the same `ModelId`
        // elsewhere is not taken.
        const auto entity = std::ranges::find_if(entities, [&](const Entity* each) {
            return each->LocationId == GetParam() && each->ModelId == copter->Name();
        });
        ASSERT_NE(entity, entities.end()) << copter->Name();
        for (const EntityLevel& level : (*entity)->Levels)
        {
            for (const ItemSkin& skin : level.Skins)
            {
                // `Value` is a percentage of normal speed: 150 is sold as +50% and gives a factor
                // of 1.5, so a start delay of 6 s would become a wait of 4 s. Zero or less means
                // normal speed and keeps the division valid.
                const float factor = skin.Value > 0 ? static_cast<float>(skin.Value) / 100 : 1;
                const float wait = MapObjectDelivery::START_DELAY / factor;
                EXPECT_GE(wait, flight) << fmt::format("{}: the skin of {} is sold as +{}%, but its wait of {:.2f} s "
                                                       "is shorter than the flight of {:.2f} s",
                                                       copter->Name(), skin.Value, skin.Value - 100, wait, flight);
            }
        }
    }
}

TEST_P(Location, ExplainsTheFirstBreakdownOfItsMachines)
{
    // The faults are whole sentences, so a failure prints what to add to which file.
    EXPECT_THAT(BreakdownWindowFaults(GetParam()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Content, Location, testing::ValuesIn(ShopsAndFoyer()));

TEST(Content, NamesAShopWhoseMachinesHaveNoBreakdownRow)
{
    // The last shop, as a new one copied from it would be, without its row of the table.
    const int shop = ShopCount();
    Json table = ParseJson(Files::Read(Build::ContentFolder() / "Config/Breakdowns.json").value_or(""));
    Json& rows = table.at("BreakdownConfig").at("breakdowns");
    const auto before = rows.size();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Json& row) { return row.at("id") == shop; }),
               rows.end());
    // Proves that the row was there and was the only one, as otherwise the altered table would not
    // be the case meant here.
    ASSERT_EQ(rows.size(), before - 1);

    // Started in two steps, so that the altered table is mounted before the game goes on to load
    // its content.
    TestGame game({.Until = StartUntil::Hosted});
    const TempFolder content;
    Files::Replace(content.Path() / "Config/Breakdowns.json", table.dump());
    Content::Mount(content.Path());
    game.Start(StartUntil::Loaded);
    LoadLocation(shop);
    const std::vector<std::string> faults = BreakdownWindowFaults(shop);
    // Comes before the expectation and before `content` goes out of scope. The faults are already
    // copied out, so nothing below needs the mounted table.
    Content::Unmount(content.Path());

    // A single matcher in the list means exactly one fault. The comma after the number keeps shop
    // 1 from matching shop 12.
    EXPECT_THAT(faults, testing::ElementsAre(testing::AllOf(testing::HasSubstr("Config/Breakdowns.json"),
                                                            testing::HasSubstr(fmt::format("shop {},", shop)),
                                                            testing::HasSubstr("no title, text or picture"))));
}

/// A walk along the foyer's rug is only a walk, whatever has been built: nothing stands on it that stops the player or
/// a bot, and nothing lies on it that answers the player.
TEST(Foyer, KeepsItsRugClearOfWhatStopsOrAnswers)
{
    TestGame game({.Until = StartUntil::Loaded});
    Scene::Load(fmt::format("Scenes/Map_{}", FOYER_LOCATION + 1));
    const Object& rug = *Scene::FindObject("Rug");
    const auto [min, max] = ExtentOf(*rug.Get<ModelRenderer>());
    // The loops below count upwards from one corner to the other, so both have to keep their order
    // once they are in world coordinates.
    const Vec3 from = rug.ToWorld(min), to = rug.ToWorld(max);

    const auto colliders = Scene::FindAll<Collider>(Inactive::Include);
    // Shows that the scene really has its colliders, since an empty list would leave the rug
    // clear.
    ASSERT_GT(colliders.size(), 50);
    // A set, because one collider is usually hit at many points of the grid but should be named
    // once.
    std::set<std::string> onIt;
    // The step in both directions: a rug of 1 by 2 is tried at about 21 * 41 = 861 points, each
    // against every collider.
    constexpr float GRID = 0.05f;
    for (float x = from.x; x <= to.x; x += GRID)
    {
        for (float z = from.z; z <= to.z; z += GRID)
        {
            for (const Ref<Collider>& collider : colliders)
            {
                Vec2 normal;
                // Zero is the edge of the footprint and below zero is inside, so merely touching
                // the rug counts. `normal` is required by the call and not used.
                if (collider->WorldFootprint().Distance({x, z}, normal) <= 0)
                    onIt.insert(collider->GetObject().Path());
            }
        }
    }
    EXPECT_THAT(onIt, testing::IsEmpty());
}

}
}
