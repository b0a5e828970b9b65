#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/scene/Tweens.h"
#include "hud/HudTest.h"
#include "hud/LoadingScreens.h"
#include "hud/UniversalTutorScreen.h"
#include "hud/elements/ItemListWidget.h"
#include "hud/elements/PressHints.h"
#include "hud/elements/WindowElements.h"

namespace tillwave
{

namespace
{

using testing::ElementsAre;

class Elements : public HudTest
{
protected:
    static Object& Spawn(std::string_view json)
    {
        return Template::Parse(json)->Instantiate(&Game::Windows().Holder());
    }
};

TEST_F(Elements, AHintStaysAMomentAfterTheReleaseAndLetsPressesThrough)
{
    Object& target = Spawn(R"({"UiRect": {"size": 200}, "Image": {}})");
    Object& hint = Spawn(R"({"template": "Kit/Card", "TextHint": {"textAbout": "Text"},
                             "children": [{"template": "Kit/Text"}]})");
    hint.Get<TextHint>()->SetForTarget(*target.Get<Image>(), target, "About");
    game.Frames(2);
    EXPECT_FALSE(IsShown(hint));

    for (int press = 0; press < 3; ++press)
    {
        game.Tap(target);
        game.Wait(0.3f);
        EXPECT_TRUE(IsShown(hint));
        EXPECT_GT(hint.Get<CanvasGroup>()->Alpha, 0.9f);
    }
    EXPECT_EQ(TextOf(hint), "About");
    game.Wait(0.6f);
    EXPECT_FALSE(IsShown(hint));
}

TEST_F(Elements, AListReplacesItsViewsAndReportsPresses)
{
    ItemCountList& list =
        *Spawn(R"({"template": "Kit/Row", "ItemCountList": {"itemPrefab": "Kit/ItemCount"}})").Get<ItemCountList>();
    list.Init({{Items().Money1(), 1}, {Items().Money1(), 2}, {Items().Money1(), 3}});
    EXPECT_FALSE(list.Views().front()->Get<Button>());

    std::vector<int> pressed;
    list.SubscribeInstance({}, [](ItemCountView& view) { view.GetObject().Add<Image>(); });
    list.Init({{Items().Money1(), 40}, {Items().Money2(), 7}},
              [&](Object&, const ItemCount& item) { pressed.push_back(item.Count); });
    game.Frames(2);
    ASSERT_EQ(list.GetContent().Children().size(), 2u);
    EXPECT_EQ(TextOf(list.Views()[0]->GetObject()), "40");
    Tap(list.Views()[1]->GetObject());
    EXPECT_THAT(pressed, ElementsAre(7));
}

TEST_F(Elements, ASequenceReplaysAtEachActivation)
{
    Object& object = Spawn("{}");
    int plays = 0;
    int activations = 0;
    object.Add<AnimSequenceHelper>().Append(Tweens::Scale(object, 2, 0.2f)).AppendCallback([&] { ++plays; }).Done();
    ActionOnEnableComponent::SetupOnEnable(object, [&](Object&) { ++activations; });
    Settle();

    object.SetActive(false);
    EXPECT_EQ(object.LocalScale().x, 1);
    object.SetActive(true);
    Settle();
    EXPECT_EQ(object.LocalScale().x, 2);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(activations, 1);
}

TEST_F(Elements, ALifeIsTakenOnce)
{
    Object& row = Spawn(R"({"FreeLiveView": {"userName": "Title", "desc": "Text", "btnTake": "Button"}, "children": [
                                {"template": "Kit/Title"}, {"template": "Kit/Text"}, {"template": "Kit/Button"}]})");
    int attempts = 0;
    row.Get<FreeLiveView>()->Init("Ann", [&] { return ++attempts == 2; });
    for (int press = 0; press < 3; ++press)
        Tap("Button");
    EXPECT_EQ(attempts, 2);
}

TEST_F(Elements, ASpawnerShowsOnePictureAtATime)
{
    const auto spawner = [](const std::string& prefabs) {
        return Spawn(R"({"LoadingScreenSpawner": {"prefabs": )" + prefabs + "}}").Get<LoadingScreenSpawner>();
    };
    const auto empty = spawner("[]");
    empty->SpawnNext();
    EXPECT_FALSE(empty->CurrentPrefab());

    const auto single = spawner(R"(["Kit/Card"])");
    single->SpawnNext();
    const Ref<Object> first = single->CurrentPrefab();
    single->SpawnNext();
    EXPECT_EQ(single->CurrentPrefab(), first);

    const auto three = spawner(R"(["Kit/Card", "Kit/Pill", "Kit/Icon"])");
    const Promise<> shown = three->ShowAll();
    game.Wait(2.8f);
    EXPECT_TRUE(shown.IsPending());
    game.Wait(0.4f);
    EXPECT_TRUE(shown.IsResolved());
    EXPECT_THAT(three->GetObject().Children(), ElementsAre(testing::Property(&Object::Name, "Icon")));
}

TEST_F(Elements, TheTutorArrowFollowsItsTargetThroughAResize)
{
    const Ref<UniversalTutorScreen> screen = Assets::Load<Template>(UniversalTutorScreen::SCREEN_PATH)
                                                 ->Instantiate<UniversalTutorScreen>(&Game::Windows().Holder());
    Object& target = OnHud("Settings");
    const Object& arrow = Below(screen->GetObject(), "Arrow");
    EXPECT_FALSE(IsShown(*arrow.Find("Graphic")));

    screen->Init().SetFade().SetArrow(target, {0, -80}, NO_ROTATION, true).SetOnClick([screen] {
        screen->GetObject().Destroy();
    });
    Screen::Get().Width = 720;
    game.Wait(1);
    EXPECT_TRUE(IsShown(*arrow.Find("Graphic")));
    EXPECT_NE(arrow.Find("Graphic")->LocalPosition().y, 0);
    EXPECT_LT(glm::distance(arrow.Position(), target.Position() - Vec3(0, 80, 0)), 1);

    const Promise<> closed = screen->ClosePromise();
    game.TapAt({100, 100});
    game.Frames(2);
    EXPECT_TRUE(closed.IsResolved());
}

}

}
