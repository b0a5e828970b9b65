/*
 * Checks the map around the machines: loading and calling off a load, saving on a timer, windows
 * at zones, floor pads, doors, need bubbles and skins, and finally half an hour of automatic play.
 * Most tests put a SavedGame into a known state, act through it in simulated time and read the
 * scene; the skin test needs only a bare engine, and the long run starts from a plain TestGame.
 * The pad tests share a fixture that gathers the drawn pads of a location together with the
 * triggers behind them, and run for every location listed by ShopsAndFoyer.
 */
#include "drive/AutoPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/SavedGame.h"
#include "gameplay/characters/BotComponentCustomer.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/mapobjects/SkinAppliers.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

TEST(MapLoader, ReportsItsStepsInOrderAndCanBeCalledOff)
{
    SavedGame game({.Location = FOYER_LOCATION});
    MapLoader& loader = Game::MapLoader();
    UserMap& foyer = *Game::User().Maps().GetById(FOYER_LOCATION);
    std::vector<std::string> steps;
    // Declared after `steps`, so it is destroyed first and the listeners' hold on the vector ends
    // before the vector does.
    const Lifetime listening;
    loader.MapUnload.Add(listening, [&] { steps.push_back("unload"); });
    // The map handed to the listeners must already be the open one; anything else is recorded as a
    // question mark and fails the comparison.
    loader.MapLoad.Add(listening, [&](MapBase& map, UserMap&) { steps.push_back(&map == &OpenMap() ? "load" : "?"); });
    loader.MapAfterFullLoadEvent.Add(listening, [&](UserMap&) { steps.push_back("done"); });

    // Any share other than 0.5 is noted as a start, so the expected list also proves that progress
    // is reported exactly twice. The foyer is already open here, which is why the unloading comes
    // first.
    const Promise<> loaded =
        loader.Load(foyer, [&](float share) { steps.push_back(share == 0.5f ? "half" : "start"); });
    ASSERT_TRUE(game->WaitUntil([&] { return loaded.IsResolved(); }));
    EXPECT_THAT(steps, testing::ElementsAre("unload", "start", "half", "load", "done"));
    EXPECT_EQ(loader.CurrentMapIndex(), FOYER_LOCATION);

    // Calls the load off after 0, 1, 2 and 3 frames, to catch it at different stages. The ten
    // frames afterwards give a step that was still pending the chance to build a map after all,
    // which must not happen.
    for (int frames = 0; frames < 4; ++frames)
    {
        loader.Load(foyer);
        game->Frames(frames);
        loader.UnloadCurrentMap();
        game->Frames(10);
        EXPECT_FALSE(Scene::FindFirst<MapBase>()) << frames;
        EXPECT_EQ(loader.CurrentMapIndex(), 0);
    }
}

TEST(MapLoader, GivesUpOnAPackageAfterTenAttemptsASecondApart)
{
    SavedGame game({});
    const double began = game->Seconds();
    const Promise<> loaded = Game::MapLoader().Load(*Game::User().Maps().GetById(FOYER_LOCATION));
    ASSERT_TRUE(game->WaitUntil([&] { return loaded.IsResolved(); }));
    // Ten attempts a second apart have nine pauses between them, hence 9 seconds and not 10. The
    // promise resolves even though the load has failed.
    EXPECT_NEAR(game->Seconds() - began, 9, 0.5);
    // One message more than there are attempts, all naming the same scene.
    EXPECT_THAT(game->TakeErrors(),
                testing::AllOf(testing::SizeIs(11),
                               testing::Each(testing::HasSubstr("Failed to load scene at address: Scenes/Map_1000"))));
}

TEST(Map, SavesWhatWasPaidEveryTenSecondsSoThatAKillLosesNoMoney)
{
    // The 30 coins are paid into the stand in both cases. Killed at 9 seconds, before the first
    // save, the game comes back with 30 in hand and 0 paid; killed at 11, after the save at 10,
    // with 0 in hand and 30 paid. Either way the sum is still 30.
    struct Case
    {
        /// Seconds since the shop opened.
        float Played;
        int Money;
        int Paid;
    };
    for (const Case& each : {Case{9, 30, 0}, Case{11, 0, 30}})
    {
        SavedGame game({.Money = 30});
        const double opened = game->Seconds();
        const std::int64_t began = Game::User().Settings().LastTimeGame();
        game.StandAt("BuyStand", 0.5f);
        ASSERT_EQ(Record("Stand").BuyMoney, 30);
        // Waits only for what is left of the time, since the walk and the stay have used some of
        // it: after 3 seconds of those, the first case waits 6 more.
        game->Wait(static_cast<float>(opened + each.Played - game->Seconds()));
        EXPECT_EQ(Game::User().Settings().LastTimeGame() - began, each.Paid > 0 ? 10 : 0) << each.Played;

        // Only what the last save wrote is there after a kill, so the two checks below tell
        // whether the balance and the payment were saved together.
        game.Restart({.Kill = true});
        EXPECT_EQ(game->Money1(), each.Money) << each.Played;
        EXPECT_EQ(Record("Stand").BuyMoney, each.Paid) << each.Played;
    }
}

TEST(Zone, KeepsItsWindowOpenWhileThePlayerStaysAndSurvivesARefusedOne)
{
    SavedGame game({.Bought = {"HR"}});
    game.StandAt("HR");
    EXPECT_TRUE(game->Shows("HRWindow"));
    game.Dismiss("HRWindow");
    game->Walk(Vec3(0, 0, 2));

    // From here on new windows are refused. Entering and leaving the zone must cope with a window
    // that was never made, and leave none behind.
    Game::Windows().AddNewWindowsCreationAvailableLock("test");
    game.StandAt("HR");
    game->Walk(Vec3(0, 0, 2));
    EXPECT_THAT(game->Windows(), testing::IsEmpty());
}

// The parameter is the location whose pads are examined.
class Pads : public testing::TestWithParam<int>
{
protected:
    /// A pad drawn on the floor, as a sprite or a mat, with the trigger of what it belongs to.
    struct Pad
    {
        // The nearest object, from the drawing upwards, that has a trigger; it need not be the one
        // that is drawn.
        const Object* Owner;
        Ref<Collider> Trigger;

        /// Round it, in the world.
        std::array<Vec2, 4> Corners;
        float Height = 0;

        // The corners run round the pad, so 0 and 2 lie opposite each other and their mean is the
        // middle, however the pad is turned.
        Vec2 Center() const { return (Corners[0] + Corners[2]) / 2.0f; }
    };

    static std::vector<Pad> All()
    {
        const Asset<Sprite> pad = Assets::Load<Sprite>("img/world/pad"),
                            frame = Assets::Load<Sprite>("img/world/frame");
        std::vector<Pad> all;
        // A std::function rather than auto, because the lambda has to call itself by name for the
        // children.
        const std::function<void(const Object&)> visit = [&](const Object& object) {
            for (const Object* child : object.Children())
                visit(*child);
            std::array<Vec3, 4> corners;
            // A sprite whose parent is a sprite too is passed over, so a pad drawn in two layers
            // is counted once.
            if (const Ref<SpriteRenderer> drawing = object.Get<SpriteRenderer>();
                drawing && (drawing->GetSprite() == pad || drawing->GetSprite() == frame) &&
                !object.Parent()->Get<SpriteRenderer>())
            {
                // A sprite lies in its own x-y plane and a mat in x-z. Both lists of corners go
                // round the outline, as the areas and edge middles worked out later depend on that
                // order.
                const Vec2 half = drawing->Size() / 2.0f;
                corners = {Vec3(-half.x, -half.y, 0), Vec3(half.x, -half.y, 0), Vec3(half.x, half.y, 0),
                           Vec3(-half.x, half.y, 0)};
            }
            else if (const Ref<ModelRenderer> mat = object.Get<ModelRenderer>(); mat && object.Name() == "Mat")
            {
                const auto [min, max] = ExtentOf(*mat);
                corners = {Vec3(min.x, 0, min.z), Vec3(max.x, 0, min.z), Vec3(max.x, 0, max.z), Vec3(min.x, 0, max.z)};
            }
            else
                return;

            const Object* owner = &object;
            while (owner && !TriggerOf(*owner))
                owner = owner->Parent();
            // The assertion leaves only this visit, so the walk goes on through the other objects.
            // It can be used here because the lambda returns nothing.
            ASSERT_NE(owner, nullptr) << object.Name() << " is a pad of nothing";
            Pad found{owner, TriggerOf(*owner), {}, object.Position().y};
            // Where it is drawn at rest: an animation may be scaling it.
            std::ranges::transform(corners, found.Corners.begin(), [&](Vec3 corner) {
                // The object's own position and rotation are applied by hand and its scale is left
                // out; the parent then takes the point into the world. A pad one unit wide that
                // pulses to 1.1 still counts as one unit.
                return OnFloor(object.Parent()->ToWorld(object.LocalPosition() + object.LocalRotation() * corner));
            });
            all.push_back(found);
        };
        visit(OpenMap().GetObject());
        return all;
    }

    /// How far the ring drawn round the player reaches from its feet.
    static float Ring()
    {
        // Takes the largest x as the radius, which relies on the ring being round and centred on
        // the player.
        return ExtentOf(*OpenMap().Player()->GetObject().Find("Halo")->Get<ModelRenderer>()).second.x;
    }

private:
    static Vec2 OnFloor(Vec3 point) { return {point.x, point.z}; }

    static Ref<Collider> TriggerOf(const Object& object)
    {
        // The first trigger wins. Colliders that merely block do not count, and with none found
        // the search in All climbs on to the parent.
        for (const Ref<Collider>& collider : object.GetAll<Collider>())
            if (collider->IsTrigger())
                return collider;
        return nullptr;
    }
};

TEST_P(Pads, AnswerAPlayerStandingAnywhereOnThemAndNowhereElse)
{
    SavedGame game({.Location = GetParam()});
    const std::vector<Pad> pads = All();
    for (const Pad& pad : pads)
    {
        const Footprint& zone = pad.Trigger->WorldFootprint();
        Vec2 normal;
        for (const Vec2 corner : pad.Corners)
            EXPECT_LE(zone.Distance(corner, normal), 0.01f)
                << pad.Owner->Name() << ": a corner of its pad is off the place where it answers";
        // Corners inside the zone would also be found if the zone were far too big, so the areas
        // are compared as well. Half sizes of 1 and 0.5 give 4 * 1 * 0.5 = 2, which fits a pad of
        // 2 by 1.
        EXPECT_NEAR(4 * zone.HalfSize.x * zone.HalfSize.y,
                    glm::distance(pad.Corners[0], pad.Corners[1]) * glm::distance(pad.Corners[1], pad.Corners[2]),
                    0.02f)
            << pad.Owner->Name() << ": it answers beyond its pad";
    }
    // Without this the test would pass on a location where no pads were found at all.
    EXPECT_GE(pads.size(), 4);
}

/// The player is on a pad as soon as the ring round their feet is seen on it, from whichever side they come. The camera
/// looks from behind and above, so a player walking up the screen onto a pad is drawn over it while the ring is still
/// short of it: the pad answers by the time the figure drawn on the screen covers its middle. It does not answer while
/// the figure is drawn clear of it and the ring is clearly off it. Both of the player's looks are tried.
TEST_P(Pads, AnswerThePlayerWhoseRingIsOnThemOrWhoIsSeenOverThemFromEverySide)
{
    constexpr float STEP = 0.04f;
    SavedGame game({.Location = GetParam()});
    Object& player = OpenMap().Player()->GetObject();
    const Collider& body = *player.Get<CharacterController>();
    Object& camera = Camera::Main()->GetObject();
    // The camera is moved along with the player at this fixed offset, so the figure is seen from
    // the same angle at every place tried.
    const Vec3 behind = camera.Position() - player.Position();
    const float ring = Ring();
    // Guards the measurement: the distances below are all counted from the ring, and a tiny one
    // would make them meaningless.
    ASSERT_GT(ring, 0.5f);

    // The triangles of the figure as the camera draws them now, each with the box round it on the screen.
    struct Drawn
    {
        std::array<Vec2, 3> Corners;
        Rect Box;
    };
    // Has to be called again after every move, because the result holds screen positions and not
    // the model's own.
    const auto figure = [&](const Object& look) {
        std::vector<Drawn> drawn;
        for (const Ref<ModelRenderer>& renderer : look.GetAllInChildren<ModelRenderer>())
        {
            for (const Model::Piece& piece : renderer->GetModel()->Pieces)
            {
                // A shadow on the pad is not the player seen over it.
                if (piece.DrawnIn == Model::Pass::Shadow)
                    continue;
                Ref<Object> bone = renderer->GetObject();
                // Looks for the named bone below the renderer first, then below each ancestor in
                // turn, and stops at the nearest that has it. A piece without a bone name, or with
                // one that is not found, stays with the renderer's own object.
                for (const Object* above = &renderer->GetObject(); above && !piece.Bone.empty();
                     above = above->Parent())
                    if (const Ref<Object> named = above->FindDescendant(piece.Bone))
                    {
                        bone = named;
                        break;
                    }
                for (const Model::Triangle& triangle : piece.Triangles)
                {
                    Drawn one{};
                    // An inside-out box, so that the first corner sets both ends: min(infinity, 3)
                    // and max(-infinity, 3) are both 3.
                    one.Box = {Vec2(INFINITY), Vec2(-INFINITY)};
                    for (std::size_t corner = 0; corner < 3; ++corner)
                    {
                        const Vec3 at =
                            bone->WorldMatrix() * Vec4(piece.Vertices[triangle.Corners[corner]].Position, 1);
                        one.Corners[corner] = Vec2(Camera::Main()->WorldToScreen(at));
                        one.Box = {glm::min(one.Box.Min, one.Corners[corner]),
                                   glm::max(one.Box.Max, one.Corners[corner])};
                    }
                    drawn.push_back(one);
                }
            }
        }
        return drawn;
    };
    // A point is inside when it lies on the same side of all three edges. Both signs are accepted,
    // as a triangle may be wound either way on the screen, and a point on an edge counts. For
    // (0,0), (4,0), (0,4) the point (1,1) gives 4, 8 and 4, so it is covered; (5,5) gives 20 and
    // -24, so it is not.
    const auto covers = [](const Drawn& triangle, Vec2 point) {
        const auto side = [&](Vec2 from, Vec2 to) {
            return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
        };
        const float a = side(triangle.Corners[0], triangle.Corners[1]),
                    b = side(triangle.Corners[1], triangle.Corners[2]),
                    c = side(triangle.Corners[2], triangle.Corners[0]);
        return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
    };

    int seen = 0;
    for (const char* look : {"Base", "Premium"})
    {
        Object& shown = *player.Find(look);
        // Exactly one look is active at a time. The string_view makes this a comparison of the
        // text; comparing the two pointers would depend on the literals being shared.
        for (const char* other : {"Base", "Premium"})
            player.Find(other)->SetActive(other == std::string_view(look));
        for (const Pad& pad : All())
        {
            const Vec2 middle = pad.Center();
            for (std::size_t side = 0; side < pad.Corners.size(); ++side)
            {
                // The middle of one side, the remainder joining the last corner to the first. The
                // player comes in along the line from the pad's middle through this point.
                const Vec2 edge = (pad.Corners[side] + pad.Corners[(side + 1) % pad.Corners.size()]) / 2.0f;
                const Vec2 out = Normalized(edge - middle);
                // From far off until the ring is on it.
                constexpr float FROM = 3, TO = -0.05f;
                for (int step = 0; step <= RoundToInt((FROM - TO) / STEP); ++step)
                {
                    const float gap = ring + std::max(FROM - STEP * static_cast<float>(step), TO);
                    const Vec2 feet = edge + out * gap;
                    // No frame is run after the move, so nothing else can shift the player or the
                    // camera before the check, and Touches is asked about exactly this place.
                    player.SetPosition({feet.x, player.Position().y, feet.y});
                    camera.SetPosition(player.Position() + behind);
                    Rect padOnScreen{Vec2(INFINITY), Vec2(-INFINITY)};
                    for (const Vec2 corner : pad.Corners)
                    {
                        const Vec2 at(Camera::Main()->WorldToScreen({corner.x, pad.Height, corner.y}));
                        padOnScreen = {glm::min(padOnScreen.Min, at), glm::max(padOnScreen.Max, at)};
                    }

                    const Vec2 seenMiddle(Camera::Main()->WorldToScreen({middle.x, pad.Height, middle.y}));
                    Rect bodyOnScreen{Vec2(INFINITY), Vec2(-INFINITY)};
                    bool seenOn = false;
                    for (const Drawn& triangle : figure(shown))
                    {
                        bodyOnScreen = {glm::min(bodyOnScreen.Min, triangle.Box.Min),
                                        glm::max(bodyOnScreen.Max, triangle.Box.Max)};
                        // The box is a cheap test that spares most triangles the exact one. The
                        // loop still goes through all of them, since the figure's whole outline is
                        // needed below.
                        seenOn = seenOn || (triangle.Box.Contains(seenMiddle) && covers(triangle, seenMiddle));
                    }
                    // Two boxes are apart as soon as they are apart on one axis.
                    const bool clear = bodyOnScreen.Max.x < padOnScreen.Min.x ||
                                       padOnScreen.Max.x < bodyOnScreen.Min.x ||
                                       bodyOnScreen.Max.y < padOnScreen.Min.y || padOnScreen.Max.y < bodyOnScreen.Min.y;
                    const bool touches = PhysicsWorld::Touches(*pad.Trigger, body);
                    if (gap <= ring + TO)
                        EXPECT_TRUE(touches)
                            << look << " with the ring on " << pad.Owner->Name() << " from side " << side;
                    // `gap` runs from the edge to the feet, so a value above `ring` means that the
                    // ring has not reached the pad yet. Only those sightings are counted.
                    seen += seenOn && gap > ring;
                    // Seen over the middle, the pad must answer; seen clear of it with the ring
                    // more than 0.1 short, it must not. In between either answer is accepted.
                    if (seenOn)
                        EXPECT_TRUE(touches) << look << " seen over the middle of " << pad.Owner->Name()
                                             << " from side " << side << " with the feet " << gap << " beyond it";
                    else if (clear && gap > ring + 0.1f)
                        EXPECT_FALSE(touches) << look << " seen clear of " << pad.Owner->Name() << " from side " << side
                                              << " with the feet " << gap << " beyond it";
                }
            }
        }
    }
    // Proves that the camera's angle really brought about the case in question; otherwise its
    // check might never have run.
    EXPECT_GT(seen, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryShop, Pads, testing::ValuesIn(ShopsAndFoyer()));

TEST(Door, ShutsWhenTheLastOneInItIsDestroyed)
{
    SavedGame game({.Bought = {"Desk", "Stand"}});
    const auto door = Scene::FindObject("Entrance")->Get<Animator>();
    ASSERT_TRUE(game->WaitUntil([&] { return door->CurrentState() == AnimatorName("on"); }));
    // A destroyed buyer does not walk out of the doorway, so the door has to notice the loss by
    // itself, and the map has to drop the buyer from its list.
    OpenMap().Buyers.front()->Character().Dispose();
    game->Frames(4);
    EXPECT_EQ(door->CurrentState(), AnimatorName("off"));
    EXPECT_THAT(OpenMap().Buyers, testing::IsEmpty());
}

TEST(Door, ToTheAnnouncedShopShowsItsLockUntilEveryObjectOfTheLastShopIsBuilt)
{
    const int last = ShopCount();
    for (const bool isClimateBought : {false, true})
    {
        SCOPED_TRACE(isClimateBought ? "every object built" : "all but the climate system");
        SavedGame game({.Location = FOYER_LOCATION, .Step = TutorController::TUTOR_COMPLETE, .Prepare = [&](Settings&) {
                            // Everything is bought and completed first, and the one climate system
                            // is taken away afterwards, as BuyAll would otherwise set it to 1
                            // again. With three shops this is ClimateSystem3, and the door looked
                            // at is Door4.
                            for (int shop = TUTORIAL_LOCATION; shop <= last; ++shop)
                            {
                                BuyAll(shop);
                                Game::User().Maps().Data().CompleteMap(shop);
                            }
                            if (!isClimateBought)
                                Record(fmt::format("ClimateSystem{}", last), last).LevelId = 0;
                        }});
        const Ref<Object> door = Scene::FindObject(fmt::format("Door{}", last + 1));
        ASSERT_TRUE(door);
        EXPECT_EQ(door->Find("Lock")->IsActiveSelf(), !isClimateBought);
        EXPECT_EQ(door->Find("Works")->IsActiveSelf(), isClimateBought);
        EXPECT_EQ(Game::User().Maps().MapUnlocked(last + 1), isClimateBought);
    }
}

TEST(NeedBubble, FlashesOneNeedAtATimeAndHoldsAPermanentOne)
{
    SavedGame game({});
    BotBubble& bubble = *OpenMap().Player()->Bubble();
    const auto shows = [&](const char* icon) { return bubble.GetObject().Find(icon)->IsActiveInHierarchy(); };

    bubble.Show(BubbleType::Warm);
    bubble.Show(BubbleType::Hunger);
    // With both needs asked for, neither icon may come up within 12 seconds. Once one is
    // withdrawn, the other has to appear within 8.1.
    EXPECT_FALSE(game->WaitUntil([&] { return shows("Heat") || shows("Hunger"); }, 12));
    bubble.Hide(BubbleType::Warm);
    EXPECT_TRUE(game->WaitUntil([&] { return shows("Hunger"); }, 8.1f));

    bubble.PermanentShow(BubbleType::Hunger);
    // The wait is meant to run out: a permanent need may not blink off even once in 12 seconds.
    EXPECT_FALSE(game->WaitUntil([&] { return !shows("Hunger"); }, 12));
    bubble.PermanentHide(BubbleType::Hunger);
    EXPECT_FALSE(bubble.GetObject().IsActiveSelf());
}

TEST(Skins, ProductsClampTheirLookAndTheThirdVipSkinAddsAPlace)
{
    TestEngine engine;
    Object& product = engine.Spawn(R"({
        "ProductSkin": {"levels": [["A"], ["B", "C"], ["D", "E", "F"]]},
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"}, {"name": "F"}]})");
    Object& room = engine.Spawn(R"({
        "VipSkin": {"skins": ["A", "B", "C"], "additionalSlot": "S"},
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "S"}]})");
    // Joins the names of all active children, so each check also proves that the looks not named
    // are hidden.
    const auto shown = [](Object& object, int level, int skin) {
        object.Get<ISkinApplier>()->TryToSetSkin(level, skin);
        std::string names;
        for (const Object* child : object.Children())
            names += child->IsActiveSelf() ? child->Name() : "";
        return names;
    };

    EXPECT_EQ(shown(product, 0, 0), "A");
    // Levels count from 1 and skins from 0, so level 2 with skin 1 is the second look of the
    // second list. Level 0 falls back to the first list, and level 5 with skin 7 ends at the last
    // look of the last list.
    EXPECT_EQ(shown(product, 2, 1), "C");
    EXPECT_EQ(shown(product, 5, 7), "F");
    EXPECT_EQ(shown(room, 1, 2), "CS");
    // Going back to an earlier skin must take the additional place away again. A skin beyond the
    // list, as in the next check, shows nothing and is not clamped like a product's.
    EXPECT_EQ(shown(room, 1, 1), "B");
    EXPECT_EQ(shown(room, 1, 3), "");
}

TEST(LongShopFloor, NoBotIsStuckAndSalesNeverStallInHalfAnHour)
{
    constexpr double LONGEST_WALK = 40;
    constexpr double LONGEST_LULL = 90;
    TestGame game;

    // The place a bot is heading for, and the time at which it was first seen heading there.
    struct Walk
    {
        Ref<MapObjectStayPoint> To;
        double Since = 0;
    };
    std::map<std::string, Walk> walks;
    double lastSale = 0;
    std::string fault;

    // Asked again and again while the game is played; true ends the run early with the reason in
    // `fault`. Reaching the full 1800 seconds without that is the success.
    const auto findsFault = [&] {
        const Ref<MapBase> map = Game::CurrentMap().Value();
        // Nothing is sold in the foyer or between two maps, so that time must not count as a lull.
        if (!map || map->LocationId() == FOYER_LOCATION)
            lastSale = game.Seconds();
        if (!map)
            return false;

        std::map<std::string, Walk> going;
        for (const Ref<Bot>& bot : map->GetMapObjects<Bot>())
        {
            const auto mover = bot->Get<BotComponentMover>();
            // A bot on its way out is taken as the sign of a sale.
            if (mover->CurrentState() == BotComponentMover::State::GO_AWAY)
                lastSale = game.Seconds();
            if (!bot->IsMoving())
                continue;
            // The address is part of the key because bots may share a name.
            const std::string key = fmt::format("{} {}", bot->Name(), static_cast<void*>(bot.Get()));
            // The clock runs on only while the target stays the same; a new one starts it afresh.
            // The lookup comes after `contains`, so it never adds an empty entry.
            const bool goesOn = walks.contains(key) && walks[key].To == mover->StayPoint();
            going[key] = goesOn ? walks[key] : Walk{mover->StayPoint(), game.Seconds()};
            if (game.Seconds() - going[key].Since > LONGEST_WALK)
                fault = key + " is stuck";
        }
        // Bots that have stopped or gone are not in `going`, so their old times are forgotten
        // here.
        walks = std::move(going);
        if (game.Seconds() - lastSale > LONGEST_LULL)
            fault = "sales have stalled";
        return !fault.empty();
    };
    EXPECT_FALSE(AutoPlayer(game).PlayUntil(findsFault, 30 * 60))
        << fault << " on location " << game.Location() << " at " << game.Seconds();
}

}

}
