/*
 * Tests cameras, sprites, fonts and particles by their numbers, then draws whole frames off screen
 * and reads their pixels back. The drawing tests share a fixture with a camera that looks straight
 * ahead without perspective, so that a point in the world maps to a known pixel. Reading a pixel
 * captures a new frame, so changes made between two checks are visible in the second.
 */
#include "engine/base/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Font.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Stage.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

constexpr const char* RED_OVER_BLUE = R"(<svg width="8" height="8" data-border="1 2 3 4">
    <rect width="8" height="4" fill="#f00"/><rect y="4" width="8" height="4" fill="#00f"/></svg>)";

const Pixel BACKGROUND(0, 0, 0, 255), RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255);

TEST(Camera, ConvertsPointsTheWayItDrawsThem)
{
    TestEngine engine;
    Camera& camera = *engine.Spawn(R"({"position": [1, 9, -7], "rotation": [50, 10, 0], "Camera": {}})").Get<Camera>();
    const Vec3 point(3, 0, 2);
    for (const bool orthographic : {false, true})
    {
        camera.Orthographic = orthographic;
        const Vec4 clip = camera.WorldToClip() * Vec4(point, 1);
        // Clip space runs from -1 to 1 and the viewport from 0 to 1, so the point is halved and
        // shifted after the division by w.
        EXPECT_LT(glm::distance(Vec2(camera.WorldToViewport(point)), Vec2(clip) / clip.w / 2.0f + 0.5f), 1e-4f);

        // The z of the screen point carries the depth, without which the way back to the world
        // would be ambiguous.
        const Vec3 onScreen = camera.WorldToScreen(point);
        EXPECT_LT(glm::distance(camera.ScreenToWorld(onScreen), point), 1e-3f);

        const Ray ray = camera.ScreenToRay(onScreen);
        // The point has a height of 0, so the ray must meet the ground plane exactly there.
        EXPECT_LT(glm::distance(ray.At(ray.HitPlane(Vec3(0), UP).value()), point), 1e-3f);
    }
}

// The narrowest aspect, 0.5625, is that of 540 by 960. Below it the width seen is held and the
// height grows; above it the height is held and the width grows.
TEST(Camera, KeepsTheWidthOfItsNarrowestShapeOnTallerScreens)
{
    TestEngine engine;
    Camera& camera = *engine
                          .Spawn(R"({"position": [0, 9, -7], "rotation": [50, 0, 0],
        "Camera": {"fieldOfView": 35, "narrowestAspect": 0.5625}})")
                          .Get<Camera>();
    const Vec3 ahead = camera.Position() + camera.GetObject().Rotation() * Vec3(0, 0, 20);
    const auto seen = [&](int width, int height) {
        Screen::Get().Width = width;
        Screen::Get().Height = height;
        // The third coordinate is the distance ahead of the camera, the same 20 as in the point
        // above, so the middle of the two edges must be that point.
        const Vec3 left = camera.ViewportToWorld({0, 0.5f, 20}), right = camera.ViewportToWorld({1, 0.5f, 20});
        const Vec3 bottom = camera.ViewportToWorld({0.5f, 0, 20}), top = camera.ViewportToWorld({0.5f, 1, 20});
        // What is drawn at the edges must be where the conversions put it.
        const Vec4 clip = camera.WorldToClip() * Vec4(right, 1);
        EXPECT_NEAR(clip.x / clip.w, 1, 1e-4f) << width << "x" << height;
        EXPECT_NEAR(glm::distance((left + right) / 2.0f, ahead), 0, 1e-3f);
        return Vec2(glm::distance(left, right), glm::distance(bottom, top));
    };
    for (const bool orthographic : {false, true})
    {
        camera.Orthographic = orthographic;
        const Vec2 phone = seen(540, 960);
        EXPECT_NEAR(seen(540, 1170).x, phone.x, 1e-3f) << "a taller phone sees as wide";
        // 1170 / 960 is about 1.22, just over the factor asked for.
        EXPECT_GT(seen(540, 1170).y, phone.y * 1.2f);
        EXPECT_NEAR(seen(768, 1024).y, phone.y, 1e-3f) << "a wider screen sees as high";
        EXPECT_GT(seen(768, 1024).x, phone.x);
    }
}

TEST(Sprite, ComesFromSvgOrPngAndRefusesAnythingElse)
{
    TestEngine engine;
    const Asset<Sprite> svg = Sprite::FromSvg(RED_OVER_BLUE);
    EXPECT_EQ(svg->Border(), Vec4(1, 2, 3, 4));

    const Asset<Sprite> png = Sprite::FromBytes(svg->ToBitmap().ToPng());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Size(), Vec2(8, 8));
    // Row 1 counts from the top, so it lies in the red half.
    EXPECT_EQ(png->ToBitmap().At(4, 1), RED);

    // Bytes that are no picture give an empty asset, while a bad SVG given as such throws.
    EXPECT_FALSE(Sprite::FromBytes(""));
    EXPECT_FALSE(Sprite::FromBytes("<html>Not found</html>"));
    EXPECT_THROW(Sprite::FromSvg("<svg/>"), ContentError);
}

// The scales give sizes that are not whole, such as 2.1 by 29.7 pixels at 0.3. The last pixel of
// the newest patch is its far corner, which would be half transparent if the picture ended within
// it.
TEST(Sprite, IsPaintedUpToItsEdgesAtAnyScale)
{
    const TestEngine engine;
    const Asset<Sprite> strip = Sprite::FromSvg(R"(<svg width="7" height="99"><rect width="7" height="99"/></svg>)");
    for (const float scale : {0.3f, 0.7f, 1.4f, 2.8f})
    {
        strip->RegionAt(scale);
        EXPECT_GT(Atlas::Get().Patches().back().Picture.Pixels.back().a, 250) << scale;
    }
}

TEST(Font, MeasuresAllThatPricesNeedWithoutPainting)
{
    const TestEngine engine;
    for (const char32_t character : std::u32string_view(U"A7Я∞₽★"))
    {
        EXPECT_TRUE(Font::Default()->Has(character));
        EXPECT_GT(Font::Default()->Advance(character), 0.3f);
    }
    // Has and Advance must answer from the font's data alone: a painted glyph would have left a
    // patch in the atlas.
    EXPECT_TRUE(Atlas::Get().Patches().empty());
}

TEST(ParticleSystem, LetsItsParticlesLiveOutAfterStopping)
{
    TestEngine engine;
    const Ref<ParticleSystem> sparks =
        engine.Spawn(R"({"ParticleSystem": {"burst": 5, "rate": 10, "lifetime": 2, "duration": 9}})")
            .Get<ParticleSystem>();
    engine.Wait(1.05f);
    sparks->Play();
    // 5 from the burst and 10 from one second at the rate. Calling Play on a running system must
    // not add a second burst.
    EXPECT_EQ(sparks->ParticleCount(), 15u);

    sparks->Stop();
    engine.Wait(1);
    // The last particle was born about 1 second in and lives for 2, so the system is busy at 2.05
    // seconds and done at 3.15.
    EXPECT_TRUE(sparks->IsPlaying());
    engine.Wait(1.1f);
    EXPECT_FALSE(sparks->IsPlaying());
}

/// Ten pixels to a unit, with the origin in the middle.
class Drawing : public testing::Test
{
protected:
    // The world's y points up and the bitmap's rows go down, hence the minus: (-2, 2) is read at
    // pixel (30, 30).
    Pixel At(Vec2 point) { return renderer.Capture().At(50 + RoundToInt(point.x * 10), 50 - RoundToInt(point.y * 10)); }

    TestEngine engine{{.ScreenSize = {100, 100}}};
    Display display{{.Size = {100, 100}, .Offscreen = true}};
    // Takes the display, so it has to be declared after it.
    Renderer renderer{display};
    Object& camera =
        engine.Spawn(R"({"position": [0, 0, -10], "Camera": {"orthographic": true, "background": "#000"}})");
};

TEST_F(Drawing, PutsModelsSpritesAndTheOverlayInTheirOrder)
{
    engine.AddContent("img/flag.svg", RED_OVER_BLUE);
    // The box stands on its position, so it covers x from 0 to 4 and y from -4 to 4. It is nearer
    // than the flag, which reaches 3 units each way.
    engine.Spawn(
        R"({"ModelRenderer": {"model": {"box": [4, 8, 1], "at": [2, -4, 0], "color": "#0f0", "glow": true}}})");
    Object& flag = engine.Spawn(R"({"position": [0, 0, 3], "SpriteRenderer": {"sprite": "img/flag", "size": 6}})");
    EXPECT_EQ(At({-2, 2}), RED);
    EXPECT_EQ(At({-2, -2}), BLUE);
    EXPECT_EQ(At({2, 2}), GREEN);
    EXPECT_EQ(At({-4, 0}), BACKGROUND);

    flag.Get<Drawable>()->OnTop = true;
    EXPECT_EQ(At({2, 2}), RED);

    Stage::Get().Overlay.Add(camera, [](DrawList& list) {
        // The overlay counts from the lower left corner, so the clip leaves only that quarter of
        // the screen: (-2, -2) changes and (-2, 2) does not. Full green turned grey is 150, about
        // 0.59 of 255.
        list.PushClip({{0, 0}, {50, 50}});
        list.AddRect({{0, 0}, {100, 100}}, {0, 1, 0}, {}, {.Grey = 1});
        list.PopClip();
    });
    EXPECT_EQ(At({-2, -2}), Pixel(150, 150, 150, 255));
    EXPECT_EQ(At({-2, 2}), RED);
    EXPECT_EQ(renderer.CaptureCleared().Pixels, Bitmap(100, 100, BACKGROUND).Pixels);
}

TEST_F(Drawing, BatchesHundredsOfThingsIntoTwoCalls)
{
    engine.AddContent("img/flag.svg", RED_OVER_BLUE);
    engine.Spawn(R"({"children": [{"repeat": {"count": 200}, "ModelRenderer": {"model": {"box": 1}},
                                   "SpriteRenderer": {"sprite": "img/flag"}, "WorldText": {"text": "42"}}]})");
    renderer.Draw();
    EXPECT_EQ(renderer.Statistics().DrawCalls, 2);
    // Each copy has 2 triangles for the near side of its box, 2 for the sprite and 2 for each of
    // the two digits.
    EXPECT_EQ(renderer.Statistics().Triangles, 200 * 8);
}

TEST_F(Drawing, StillShowsPicturesAfterTheAtlasHasOverflowed)
{
    Stage::Get().Overlay.Add(camera, [](DrawList& list) {
        // A new sprite is made for every frame, so the atlas keeps receiving large pictures it has
        // not seen. The page count at the end shows that old pages are given up.
        list.AddRect({{0, 0}, {100, 100}}, WHITE, Sprite::FromBitmap(Bitmap(1100, 1100, BLUE))->RegionAt(1));
    });
    for (int frame = 0; frame < 7; ++frame)
        EXPECT_EQ(At({0, 0}), BLUE);
    EXPECT_LT(Atlas::Get().PageCount(), 5);
}

TEST_F(Drawing, PassesTheFrameThroughFiltersAndSkipsABrokenOne)
{
    struct Filter : Component, FrameFilter
    {
        explicit Filter(const std::string& key, const std::string& source)
            : Used{std::make_shared<Shader>(Shader{key, source}), {{"amount", 1}}}
        {
        }

        // Points into the component itself, so it holds only as long as the component lives.
        const ShaderMaterial* PrepareFilter() override { return &Used; }

        ShaderMaterial Used;
    };

    // Added first, so that its failure has to leave the frame intact for the filter after it. The
    // black background plus a red of 1 then gives pure red, and the error is told once for the
    // frame.
    camera.Add<Filter>("broken", "void main(");
    camera.Add<Filter>("redden",
                       "uniform float amount; void main() { color = texture(frame, uv); color.r += amount; }");
    EXPECT_EQ(At({0, 0}), RED);
    EXPECT_THAT(engine.TakeErrors(), testing::ElementsAre(testing::HasSubstr("broken.glsl")));
}

}
}
