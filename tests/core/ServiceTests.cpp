/*
 * Tests the game's services from the outside: locks, texts, asset loading, sounds, one-time
 * triggers and the cheat buttons. The simpler ones run on a bare TestEngine, while sounds,
 * triggers and cheats need a TestGame that is started in stages, so that a test can put its own
 * data or audio output in place before loading. Time moves on just when a test asks for frames or
 * seconds, so loads and sounds settle at known points.
 */
#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/GameTriggers.h"
#include "core/Locker.h"
#include "core/SoundManager.h"
#include "core/assets/AssetPackages.h"
#include "core/assets/AssetsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/canvas/Canvas.h"
#include "platform/storage/Preferences.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "service/provider/LocalServiceProvider.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Locker, LocksWhileAnyKeyIsHeld)
{
    TestEngine engine;
    Locker& locker = *engine.Spawn(R"({"active": false, "Locker": {}})").Get<Locker>();
    std::vector<bool> changes;
    locker.IsLocked().OnChange({}, [&](bool locked) { changes.push_back(locked); });

    // Releasing a key that is not held changes nothing. Afterwards "a" and "b" are held twice
    // each; LockOnce adds no third hold because "a" is held already, and UnlockAll drops both
    // holds of "b". Two single releases of "a" are then needed to open the lock.
    locker.Unlock("never held");
    locker.LockMany({"a", "a", "b", "b"});
    locker.LockOnce("a");
    locker.UnlockAll("b");
    locker.Unlock("a");
    EXPECT_TRUE(locker.GetObject().IsActiveSelf());
    locker.Unlock("a");
    EXPECT_FALSE(locker.GetObject().IsActiveSelf());
    // Listeners hear of the lock closing and opening, not of each key in between.
    EXPECT_THAT(changes, ElementsAre(true, false));
}

TEST(Locker, DoesNotRestoreAKeyReleasedWhileSetAside)
{
    TestEngine engine;
    Locker& locker = *engine.Spawn(R"({"active": false, "Locker": {}})").Get<Locker>();
    locker.LockMany({"advert", "fade"});
    locker.SetLocksAside();
    EXPECT_FALSE(locker.IsLocked().Value());
    // The key is released while the locks are set aside, so the release has to reach the stored
    // keys as well; otherwise "advert" would come back with nobody left to release it.
    locker.Unlock("advert");
    locker.RestoreLocks();
    EXPECT_THAT(locker.GetAllLocks(), ElementsAre("fade"));
}

TEST(GameLocalization, FillsPlaceholdersAndShowsMissingKeys)
{
    TestEngine engine;
    GameLocalization texts;
    // Both <br> and a written-out backslash with n become line breaks. @3 has no argument and
    // vanishes, while an @ without a number after it stays as it is.
    texts.Load({{"buy", "@1 for @2@3<br>@1\\nme@home@"}});
    EXPECT_EQ(texts.Localize("buy", {"Hat", "5"}), "Hat for 5\nHat\nme@home@");
    EXPECT_EQ(texts.Localize("missing"), "@missing");
    // With no game running, the key itself comes back, without the @ that marks a missing text.
    EXPECT_EQ(Game::Localize("before the game"), "before the game");

    // A locale that is not among the available languages falls back to "en". Once the server has
    // listed "ru", the same setting counts, whatever its case, and is returned as it was set.
    GameLocalization::SetLocale("RU");
    EXPECT_EQ(GameLocalization::GetValidLocale(), "en");
    // Languages that are already known or come twice are added once.
    GameLocalization::AddLangsFromServer({"ru", "en", "ru"});
    EXPECT_THAT(GameLocalization::AvailableLangs(), ElementsAre("en", "ru"));
    EXPECT_EQ(GameLocalization::GetValidLocale(), "RU");
}

// Content for the loading tests: a template in the main content and a package with a catalogue.
// The catalogue lists Things/Lost, which has no file, and Things/Box as a Sprite, although the
// main content has a template by that name. The package's scene in turn uses that template from
// the main content.
struct AssetLoading : testing::Test
{
    AssetLoading()
    {
        engine.AddContent("Things/Box.json", R"({"Locker": {}})");
        engine.AddContent(
            "Packages/Extra/catalog.json",
            R"({"Things/Ball": "Template", "Things/Lost": "Template", "Things/Box": "Sprite", "Scenes/Yard": "Scene"})");
        engine.AddContent("Packages/Extra/Things/Ball.json", R"({"ModelRenderer": {"model": "models/ball"}})");
        engine.AddContent("Packages/Extra/models/ball.json", R"({"sphere": 1})");
        engine.AddContent("Packages/Extra/Scenes/Yard.json", R"({"children": [{"template": "Things/Box"}]})");
    }

    template <class T>
    T Await(const Promise<T>& loading)
    {
        // Two frames must be enough for a load: Value throws on a promise that is still pending,
        // which fails the test.
        engine.Frames(2);
        return loading.Value();
    }

    TestEngine engine;
};

TEST_F(AssetLoading, RequestsShareALoadAndGetTheirOwnCopies)
{
    std::string progress;
    // The second request joins the load that is under way, so just the first request's progress
    // callback is called.
    AssetsManager::Loader().Load<Template>("Things/Box", [&](float) { progress += "first"; });
    AssetsManager::Loader().Load<Template>("Things/Box", [&](float) { progress += "second"; });

    Object& parent = Object::Create("Parent");
    Object& doomed = Object::Create("Doomed");
    const auto placed = AssetsManager::Create<Locker>("Things/Box", &parent);
    const auto orphaned = AssetsManager::Create("Things/Box", &doomed);
    // The parent goes while the load is still running. The copy meant for it must come to null and
    // leave no stray Locker in the scene.
    doomed.DestroyNow();

    EXPECT_EQ(Await(placed)->GetObject().Parent(), &parent);
    // Needs no frames of its own, as the wait for the other copy has already settled this one.
    EXPECT_FALSE(orphaned.Value());
    EXPECT_EQ(Scene::FindAll<Locker>().size(), 1u);
    EXPECT_EQ(progress, "first");
}

TEST_F(AssetLoading, AMissIsRememberedUntilEverythingIsUnloaded)
{
    AssetsLoader& loader = AssetsManager::Loader();
    EXPECT_FALSE(Await(loader.LoadAndCache<Template>("Things/Late")));
    engine.AddContent("Things/Late.json", "{}");
    // No frame passes here, so the answer comes at once from the remembered miss, even though the
    // file exists by now.
    EXPECT_FALSE(loader.Load<Template>("Things/Late").Value());

    loader.UnloadAll();
    // A weak pointer keeps nothing alive, so it shows whether the loader still holds the template:
    // it does until UnloadAll.
    const std::weak_ptr<const Template> late = Await(loader.Load<Template>("Things/Late"));
    EXPECT_FALSE(late.expired());
    loader.UnloadAll();
    engine.Frames(2);
    EXPECT_TRUE(late.expired());
}

TEST_F(AssetLoading, PackagesServeWhatTheirCatalogueLists)
{
    EXPECT_TRUE(Await(AssetsManager::Create("Things/Ball")));
    // What a package holds is reached through promises alone; the synchronous call gives null even
    // right after a successful load.
    EXPECT_FALSE(AssetsManager::CreateSync("Things/Ball"));
    EXPECT_FALSE(Scene::Exists("Scenes/Yard"));
    EXPECT_EQ(Await(AssetPackages::Get().LoadScene("Scenes/Yard"))->Roots().size(), 1u);

    // Fails first for want of a file and then for broken JSON. Both give null and the same error,
    // so the caller need not tell them apart.
    EXPECT_FALSE(Await(AssetsManager::Create("Things/Lost")));
    engine.AddContent("Packages/Extra/Things/Lost.json", "{broken");
    EXPECT_FALSE(Await(AssetsManager::Create("Things/Lost")));
    // An empty key is answered at once, without a frame, and reports an error of its own.
    EXPECT_FALSE(AssetsManager::Create("").Value());
    EXPECT_THAT(engine.TakeErrors(),
                ElementsAre("Error while loading Addressable Things/Lost",
                            "Error while loading Addressable Things/Lost", HasSubstr("path null: True")));
}

TEST_F(AssetLoading, AKeyCannotLeaveTheContent)
{
    // One key climbs out with "..", the other is an absolute path. Both must come to null, even
    // though they lead to a folder of content.
    for (const std::string& key :
         {std::string("../content/Debug/Console"), (Build::ContentFolder() / "Debug/Console").string()})
        EXPECT_FALSE(Await(AssetsManager::Loader().Load<Template>(key))) << key;
}

// Stands in for the sound device and notes what would have been played.
struct HeardSounds : AudioOutput
{
    void Start(const AudioSource&, const Asset<AudioClip>& clip, float volume, bool) override
    {
        Keys.push_back(clip->Key());
        LastVolume = volume;
    }

    // Hands over the keys and leaves the list empty, so each check covers just what was heard
    // since the one before.
    std::vector<std::string> Take() { return std::exchange(Keys, {}); }

    std::vector<std::string> Keys;
    float LastVolume = 0;
};

TEST(SoundManager, FollowsTheSwitchesAndThinsOutBursts)
{
    constexpr const char* MUSIC = "sound/bm_gameplay_music";
    constexpr const char* DROP = "sound/sfx/bm_object_drop";
    TestGame game({.Until = StartUntil::Hosted});
    const auto heard = std::make_shared<HeardSounds>();
    // Must come before the game loads, or the start of the music would go unheard.
    Process::Provide<AudioOutput>(heard);
    game.Start(StartUntil::Loaded);
    SoundManager& sound = Game::Sound();

    // Four requests in two pairs give two drops: the second of each pair comes too soon after the
    // first, and 0.15 seconds are enough for the next to be heard.
    sound.MoneyMove();
    sound.ProductMove();
    game.Wait(0.15f);
    sound.MoneyMove();
    sound.MoneyMove();
    // The music is playing already, so asking for it again does not start it anew. An unknown
    // sound is passed over.
    sound.ChangeMusic(true);
    sound.PlaySound("no such sound");
    game.Frames(2);
    EXPECT_THAT(heard->Take(), ElementsAre(MUSIC, DROP, DROP));

    sound.PlaySound("mc_purchase", 3, 0.25f);
    game.Wait(1);
    Game::User().Settings().SetIsSound(false);
    Game::User().Settings().SetIsMusic(false);
    sound.VipSpawn();
    game.Wait(3);
    EXPECT_EQ(heard->Take().size(), 2u);
    // The volume is that of the PlaySound request, so VipSpawn, called with sound switched off,
    // was not the last to be heard.
    EXPECT_EQ(heard->LastVolume, 0.25f);

    Game::User().Settings().SetIsMusic(true);
    game.Frames(2);
    EXPECT_THAT(heard->Take(), ElementsAre(MUSIC));
}

TEST(GameTriggers, FireOnceForAnInstallation)
{
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Until = StartUntil::Hosted});
    // Damaged data must count as no data: the game still loads and the trigger can fire.
    Preferences::Get().SetString("TriggerData", "{damaged");
    game->Start(StartUntil::Loaded);
    Game::Triggers().BuyCashier();
    EXPECT_TRUE(UserSettings::AdsPresent());
    // Taken back by hand so that a second firing after the restart would show.
    UserSettings::SetAdsPresent(false);

    Restart(game, {.Until = StartUntil::Loaded});
    EXPECT_EQ(Preferences::Get().GetString("TriggerData"), R"({"CustomerServed":true,"ShopCompleted":false})");
    Game::Triggers().BuyCashier();
    EXPECT_FALSE(UserSettings::AdsPresent());
}

TEST(CheatBox, GrantsOncePerClickAlsoAfterBeingHidden)
{
    TestGame game;
    const int before = game.Money1();
    Object& box = Template::Parse(R"({"Canvas": {"overrideSorting": true, "layer": "Foreground", "order": 900},
        "CheatBoxHandler": {"moneyButton": "CheatMoney", "crystalButton": "CheatGems"}, "children": [
        {"name": "CheatMoney", "UiRect": {"size": 100}, "Image": {}, "BasicButton": {}},
        {"name": "CheatGems", "UiRect": {"size": 100, "pos": [0, 200]}, "Image": {}, "BasicButton": {}}]})")
                      ->Instantiate(&Game::MainCanvas().GetObject());
    game.TapWhenShown("CheatMoney");
    // Hiding and showing must not connect the buttons a second time. Each click grants 10000, so
    // two clicks make 20000; a doubled connection would make it 30000.
    box.SetActive(false);
    box.SetActive(true);
    game.TapWhenShown("CheatMoney");

    EXPECT_EQ(game.Money1(), before + 20000);
    // The money shown by the game and the count kept by the service must agree.
    EXPECT_EQ(LocalServiceProvider::Current().Data().GetItems().GetCount(1), game.Money1());
}

}
}
