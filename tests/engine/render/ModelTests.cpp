/*
 * Builds models from JSON text and checks them in two ways: by the volume, or the error message,
 * that parsing gives, and by what a batch gathers from them for a camera. The first tests need no
 * scene. The later ones share a fixture that gathers afresh for each question, so a change to an
 * object shows up in the next answer.
 */
#include "engine/render/Camera.h"
#include "engine/render/ModelBatch.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::HasSubstr;

Asset<Model> Parse(std::string_view text)
{
    // Held by name so that it lasts until FromJson has returned.
    const StrictReading strict;
    return Model::FromJson(*RawJson::Parse(text));
}

/// Right only for a closed surface whose triangles all face outwards.
float Volume(const Model& model)
{
    float volume = 0;
    for (const Model::Piece& piece : model.Pieces)
        for (const auto& [corners, plane] : piece.Triangles)
        {
            const auto at = [&](int corner) { return piece.Vertices[corners[corner]].Position; };
            // Adds the pyramid from the origin to the triangle: area times height over 3, where
            // the cross product is twice the area. Seen from inside, an outward plane has a
            // negative w, hence the minus. A cube of side 2 around the origin has 12 triangles of
            // 4 * 1 / 6, which makes 8.
            volume -= plane.w * glm::length(glm::cross(at(1) - at(0), at(2) - at(0))) / 6;
        }
    return volume;
}

TEST(Model, SolidsAreClosedAndFaceOutwards)
{
    const TestEngine engine;
    // The volumes are worked out by hand. The grid has 6 places, times 4 for two mirror axes. The
    // capsule's 3 is its whole height, so a cylinder of height 1 joins the two half spheres. The
    // torus has a six-sided tube, whose section is 2.598 at radius 1.
    const std::pair<const char*, float> cases[] = {
        {R"({"box": [1, 2, 3], "at": [4, 5, 6], "turn": [10, 20, 30]})", 6},
        {R"({"box": [2, 2, 2], "bevel": 0.2})", 7.56f},
        {R"({"box": 1, "at": [1, 0, 0], "mirror": "xz", "repeat": {"grid": [1, 2, 3], "step": 2}})", 24},
        {R"({"sphere": [1, 2, 1], "sides": 64})", 8 * PI / 3},
        {R"({"cylinder": [1, 2], "sides": 64})", 2 * PI},
        {R"({"cone": [1, 3], "sides": 64})", PI},
        {R"({"capsule": [1, 3], "sides": 64})", 7 * PI / 3},
        {R"({"torus": [2, 1], "sides": 64})", 4 * PI * 2.598f},
        {R"({"extrude": [[0, 0], [0, 3], [1, 3], [1, 1], [2, 1], [2, 3], [3, 3], [3, 0]], "depth": 2})", 14},
    };
    for (const auto& [text, volume] : cases)
        EXPECT_NEAR(Volume(*Parse(text)), volume, volume * 0.01f) << text;
}

TEST(Model, SaysWhatIsWrongWithIt)
{
    TestEngine engine;
    engine.AddContent("models/loop.json", R"({"parts": [{"include": "models/loop"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"parts": [{"bx": 1}]})", "bx"},
        {R"({"box": 1, "color": "mauve"})", "mauve"},
        {R"({"box": 1, "mirror": "w"})", "mirror"},
        {R"({"include": "models/nothing"})", "models/nothing"},
        {R"({"include": "models/loop"})", "includes itself"},
    };
    for (const auto& broken : cases)
        EXPECT_THAT([&] { Parse(broken.first); }, testing::ThrowsMessage<JsonError>(HasSubstr(broken.second)));
}

class ModelsInView : public testing::Test
{
protected:
    /// The colour of the first thing in view.
    Pixel Seen()
    {
        batch.Gather(camera);
        return batch.Vertices().at(0).Tint;
    }

    std::size_t Triangles()
    {
        batch.Gather(camera);
        return batch.Indices(Model::Pass::Solid).size() / 3;
    }

    TestEngine engine;
    // At half the height of a unit box, the camera sees neither its top nor its bottom.
    Camera& camera = *engine.Spawn(R"({"position": [0, 0.5, -10], "Camera": {}})").Get<Camera>();
    ModelBatch batch;
};

TEST_F(ModelsInView, TakeTheNearestColourOfAName)
{
    engine.AddContent("models/cube.json", R"({"colors": {"side": "#000"}, "box": 1, "color": "side", "glow": true})");
    // The included side colour becomes paint, which is then looked up by name: first in the model,
    // later in a parent's palette, last in the material, each overriding the one before.
    Object& cube = engine.Spawn(R"({"ModelRenderer": {"model":
        {"colors": {"paint": "#f00"}, "include": "models/cube", "recolor": {"side": "paint"}}}})");
    EXPECT_EQ(Seen(), Pixel(255, 0, 0, 255));

    cube.SetParent(&engine.Spawn(R"({"Palette": {"colors": {"paint": "#0f0"}}})"));
    EXPECT_EQ(Seen(), Pixel(0, 255, 0, 255));

    cube.Get<ModelRenderer>()->SetMaterial({"Blue", {{"paint", {0, 0, 1}}}});
    EXPECT_EQ(Seen(), Pixel(0, 0, 255, 255));
}

TEST_F(ModelsInView, ShowOnlyTheNearSidesOfPiecesWhoseBonesAreInView)
{
    Object& figure = engine.Spawn(R"({"ModelRenderer": {"model": {"parts": [{"box": 1}, {"box": 1, "bone": "Arm"}]}},
                                      "children": [{"name": "Arm"}]})");
    const Ref<Object> arm = figure.Find("Arm");
    EXPECT_EQ(Triangles(), 4u);

    // Two negative axes make a half turn, so the triangles keep their winding and another side
    // faces the camera.
    arm->SetLocalScale({-1, 1, -1});
    EXPECT_EQ(Triangles(), 4u);

    arm->SetLocalPosition({50, 0, 0});
    EXPECT_EQ(Triangles(), 2u);

    // Moved back first, so that only being inactive can hide the arm.
    arm->SetLocalPosition(Vec3(0));
    arm->SetActive(false);
    EXPECT_EQ(Triangles(), 2u);

    figure.DestroyNow();
    EXPECT_EQ(Triangles(), 0u);
}

TEST_F(ModelsInView, AreLitAgainWhenTheLightChanges)
{
    engine.Spawn(R"({"ModelRenderer": {"model": {"box": 1}}})");
    EXPECT_GT(Seen().g, 100);

    engine.Spawn(R"({"Light": {"sun": "#000", "sky": "#f00", "ground": "#f00"}})");
    EXPECT_EQ(Seen().g, 0);
}

}
}
