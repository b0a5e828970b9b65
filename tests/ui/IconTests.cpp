/*
 * Checks how pictures reach the canvas: from content, over HTTP from a listener inside the test,
 * and from trees of sprite renderers. Loading is asynchronous, so a result is read after frames
 * have run, unless the picture has been fetched before.
 */
#include "engine/canvas/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/net/HttpClient.h"
#include "server/HttpListener.h"
#include "support/TestCanvas.h"
#include "ui/items/IconPlacer.h"

#include <atomic>

namespace tillwave
{

TEST(IconPlacer, AMissingSpriteHidesTheImageOrLeavesTheOldOne)
{
    TestCanvas canvas;
    Image& image = canvas.Add<Image>(R"({"Image": {"sprite": "img/ui/star"}})");
    // Hiding comes first, so the second round also shows that the alpha returns to 1 with the old
    // sprite in place.
    for (const bool hideIfNull : {true, false})
    {
        const auto loading = IconPlacer::LoadFromAssets(image, "img/nothing", true, hideIfNull);
        canvas.Frames(2);
        EXPECT_FALSE(loading.Value());
        EXPECT_EQ(image.Alpha(), hideIfNull ? 0 : 1);
    }
    EXPECT_EQ(image.GetSprite()->Name(), "img/ui/star");
}

TEST(IconPlacer, DownloadsAPictureOnceAndOpensNoLocalFile)
{
    std::atomic<int> requests = 0;
    const std::string png = Bitmap(30, 20).ToPng();
    const server::HttpListener site({.Answer = [&](const server::HttpRequest&) {
        ++requests;
        return server::HttpReply{.Body = png};
    }});
    TestCanvas canvas;
    const auto arrive = [&] {
        // First the request has to end, then a frame has to run to hand over its result.
        Process::Get<HttpClient>().WaitUntilIdle(std::chrono::seconds(20));
        canvas.Frames();
    };
    Image& image = canvas.Add<Image>(R"({"Image": {}})");
    IconPlacer::LoadTexture(image, site.Url());
    EXPECT_EQ(image.Alpha(), 0);
    arrive();
    EXPECT_EQ(image.Alpha(), 1);
    // There is no arrive in between: the second load has its value at once, and the request count
    // stays at 1.
    EXPECT_THAT(IconPlacer::LoadAndInstantiateTexture(image.GetRect(), site.Url()).Value()->Size(), IsAt(30, 20));
    EXPECT_EQ(requests, 1);

    canvas.AddContent("secret.png", png);
    // The file exists, so the empty result is not down to a missing file.
    const auto local =
        IconPlacer::LoadAndInstantiateTexture(image.GetRect(), "file://" + Content::Find("secret.png")->string());
    arrive();
    EXPECT_FALSE(local.Value());
}

TEST(IconPlacer, TurnsSpriteRenderersIntoImages)
{
    TestCanvas canvas;
    Object& art = canvas.Spawn(R"({"children": [
        {"name": "Part", "position": [100, 0, 0], "SpriteRenderer": {"sprite": "img/ui/star", "size": 50}},
        {"name": "Empty", "children": [{"active": false, "SpriteRenderer": {}}]}]})");

    const Ref<UiRect> deep = IconPlacer::TransformSpriteRenderersToImages(art, canvas.Root);
    // Part spans 75 to 125 and the rest sits at 0, so the width runs from 0 to 125. The middle is
    // 62.5, which puts the flat image at 100 - 62.5 = 37.5.
    EXPECT_THAT(deep->Size(), IsAt(125, 50));
    EXPECT_EQ(deep->GetObject().Children().size(), 1u);

    const Ref<UiRect> flat = IconPlacer::TransformSpriteRenderersToImagesFlat(art, canvas.Root);
    EXPECT_THAT(flat->Size(), IsAt(125, 50));
    EXPECT_THAT(Vec2(flat->GetInChildren<Image>()->Position()), IsAt(37.5f, 0));
}

TEST(IconPlacer, FlattensSpriteRenderersInDrawingOrder)
{
    TestEngine engine;
    Object& art = engine.Spawn(R"({"children": [
        {"name": "4", "SpriteRenderer": {"layer": "HUD", "order": -5}},
        {"name": "2", "SpriteRenderer": {}, "children": [
            {"name": "3", "SpriteRenderer": {}}, {"name": "1", "SpriteRenderer": {"order": -1}}]}]})");
    // The names give the expected order: layer first, then order within it, then parent before
    // child. That puts the HUD sprite last despite its -5.
    IconPlacer::FixPositionsInSpriteRendererers(art);
    std::string order;
    for (const Object* child : art.Children())
        order += child->Name();
    EXPECT_EQ(order, "1234");
}

}
