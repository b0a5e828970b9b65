/*
 * Drives the model viewer scene by taps, drags and scroll notches and checks what the scene shows
 * afterwards. The fixture mounts the test scenes, starts one and lets three frames pass before a
 * test acts. The helpers turn a share into a tap and read enabled parts and label texts back from
 * the live scene.
 */
#include "core/viewer/Showcase.h"
#include "engine/base/Input.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Slider.h"
#include "engine/scene/Scene.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;

struct ModelViewer : testing::Test
{
    ModelViewer()
    {
        Content::Mount(Build::SourceFolder() / "tests/scenes");
        game.Host().Start("ModelViewer");
        game.Frames(3);
    }

    /// Presses the row's slider at that share of its length.
    void Slide(const char* row, float share)
    {
        // The tap stays one unit inside either end so that it still lands on the slider: on a
        // track from 100 to 300, a share of 1 taps at 299.
        const Rect track = Scene::FindObject(row)->GetInChildren<Slider>()->GetRect().ScreenRect();
        game.TapAt({Mix(track.Min.x + 1, track.Max.x - 1, share), track.Center().y});
    }

    static std::vector<std::string> ShownParts()
    {
        std::vector<std::string> parts;
        for (const Ref<ModelRenderer>& part : Scene::FindObject("Models")->GetAllInChildren<ModelRenderer>())
            if (part->IsEnabled())
                parts.push_back(part->Name() + " " + part->GetMaterial().Name);
        return parts;
    }

    static std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (const Ref<Label>& label : Scene::FindAll<Label>())
            captions.push_back(label->Text());
        return captions;
    }

    TestGame game{{.Until = StartUntil::Hosted}};
};

TEST_F(ModelViewer, ShowsOneModelAtOneLevelWithASliderForEachPart)
{
    Slide("PartRow2", 1);
    EXPECT_THAT(ShownParts(), ElementsAre("Stem_LOD00 Coral", "Cap_LOD00 Gold"));
    Slide("LevelRow", 1);
    EXPECT_THAT(ShownParts(), ElementsAre("Stem_LOD02 Coral", "Cap_LOD02 Gold"));
    EXPECT_THAT(Captions(), ElementsAre("Mushroom", "LOD02", "Stem: Coral", "Cap: Gold"));

    // The level chosen above carries over, so the parts of the next model appear at LOD02 too.
    Slide("ModelRow", 1);
    Slide("PartRow3", 0.5f);
    EXPECT_THAT(ShownParts(), ElementsAre("Body_LOD02 Coral", "Ring_LOD02 Coral", "Grip_LOD02 Mint"));
    EXPECT_EQ(Scene::FindFirst<PrefabMaker>()->SelectedModel->Name(), "Top");
}

TEST_F(ModelViewer, SpinsOnAfterADragThatBeganOnTheModel)
{
    const Ref<Object> models = Scene::FindObject("Models");
    // This drag begins beside the model, so it must not turn it, however far it goes.
    game.Drag({10, 480}, {200, 480});
    EXPECT_EQ(models->Rotation(), NO_ROTATION);

    game.Drag({270, 480}, {330, 480});
    const Vec3 atRelease = models->Forward();
    game.Wait(0.2f);
    EXPECT_LT(atRelease.x, 0);
    EXPECT_GT(glm::distance(models->Forward(), atRelease), 0.05f);
}

TEST_F(ModelViewer, ZoomsWithinItsLimits)
{
    // The cases run on from each other in one viewer: 50 notches stop at 0, and 50 back from there
    // stop at -3.
    for (const auto& [notches, depth] : {std::pair(1.f, -1.f), {50.f, 0.f}, {-50.f, -3.f}})
    {
        Input::Scroll({0, notches});
        game.Frames(2);
        EXPECT_NEAR(Scene::FindObject("Camera")->LocalPosition().z, depth, 0.001);
    }
}

}
}
