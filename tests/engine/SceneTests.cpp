/*
 * Exercises objects, templates, scenes and assets through a TestEngine that each test creates for
 * itself. Content is written inline as JSON, and the Probe component is the instrument: its fields
 * are filled from that JSON, its hooks append to a process-wide Trace, and its two actions let a
 * test run code in the middle of an update or a destruction. Tests act, run frames for whatever is
 * deferred, then compare the trace, the references or the collected errors.
 */
#include "engine/async/Signal.h"
#include "engine/scene/Scene.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

struct Trace
{
    std::string Text;

    // Empties the text as it returns it, so an expectation sees just the hooks that ran since the
    // previous call.
    static std::string Take() { return std::exchange(Process::Get<Trace>().Text, {}); }
};

class Probe : public Component
{
public:
    static void Describe(Fields<Probe>& fields)
    {
        fields.Add("size", &Probe::Size);
        fields.Add("peer", &Probe::Peer);
        fields.Add("parts", &Probe::Parts);
    }

    int Size = 0;
    Ref<Probe> Peer;
    std::vector<Ref<Object>> Parts;
    Action Updating;
    Action Dying;

private:
    void Note(const char* hook) const { Process::Get<Trace>().Text += Name() + "." + hook + " "; }

    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnDisabled() override { Note("disabled"); }
    void OnStarted() override { Note("started"); }

    void OnUpdate() override
    {
        if (Updating)
            Updating();
    }

    void OnDestroyed() override
    {
        // Noted before the action runs, so the hook is on record even if the action destroys
        // further objects.
        Note("destroyed");
        if (Dying)
            Dying();
    }
};

// Constructed during static initialisation, before any test spawns JSON that mentions "Probe".
const RegisterComponents<Probe> registered;

TEST(Hooks, FollowTheLifeOfAnObjectAndOfItsAncestors)
{
    TestEngine engine;
    const Ref top = engine.Spawn(R"({"name": "A", "Probe": {}, "children": [
        {"name": "B", "active": false, "Probe": {}}, {"name": "C", "Probe": {"enabled": false}}]})");
    // Spawn itself runs created and enabled. B is inactive and gets neither yet; C's object is
    // active but its component is disabled, so it is only created.
    EXPECT_EQ(Trace::Take(), "A.created A.enabled C.created ");
    engine.Frames(2);
    EXPECT_EQ(Trace::Take(), "A.started ");

    // B is switched on and off again before a frame passes, so its start stays owed until a frame
    // finds it active. A has already started and does not start twice.
    top->Find("B")->SetActive(true);
    top->SetActive(false);
    engine.Frames();
    EXPECT_EQ(Trace::Take(), "B.created B.enabled A.disabled B.disabled ");
    top->SetActive(true);
    engine.Frames();
    EXPECT_EQ(Trace::Take(), "A.enabled B.enabled B.started ");

    const Ref<Object> same = top;
    // Destroy waits for the frame, so the reference still holds right after it. C is destroyed
    // without a disabled call because it was never enabled.
    top->Destroy();
    EXPECT_TRUE(top);
    engine.Frames();
    EXPECT_EQ(Trace::Take(), "A.disabled A.destroyed B.disabled B.destroyed C.destroyed ");
    EXPECT_FALSE(top);
    // References to the same destroyed object stay equal, but following one throws.
    EXPECT_EQ(top, same);
    EXPECT_THROW(top->Name(), std::logic_error);
}

TEST(Hooks, MayThrowOrDestroyTheirOwnTreeAndTheFrameGoesOn)
{
    TestEngine engine;
    const Ref top =
        engine.Spawn(R"({"name": "Top", "children": [{"name": "A", "Probe": {}}, {"name": "B", "Probe": {}}]})");
    const Ref<Probe> a = top->Find("A")->Get<Probe>();
    // A destroys itself inside its own update, and its dying action then destroys the parent too.
    // B goes with the parent, so its update must not run in the rest of the frame.
    a->Updating = [&] { a->GetObject().DestroyNow(); };
    a->Dying = [&] { top->DestroyNow(); };
    top->Find("B")->Get<Probe>()->Updating = [] { FAIL() << "ran after its end"; };
    engine.Spawn(R"({"name": "Thrower", "Probe": {}})").Get<Probe>()->Updating = [] {
        throw std::runtime_error("boom");
    };
    int updates = 0;
    engine.Spawn(R"({"Probe": {}})").Get<Probe>()->Updating = [&] { ++updates; };

    engine.Frames();
    EXPECT_FALSE(top);
    // The exception ends just the thrower's own update: it is collected as an error, and the
    // counting probe still gets its turn.
    EXPECT_EQ(updates, 1);
    EXPECT_THAT(engine.TakeErrors(), ElementsAre("Probe::OnUpdate of Thrower: boom"));
}

TEST(Object, TurnsAboutZThenXThenYAndCanKeepItsPlaceUnderAnotherParent)
{
    TestEngine engine;
    const auto expectNear = [](Vec3 actual, Vec3 wanted) { EXPECT_LT(glm::distance(actual, wanted), 1e-3); };
    expectNear(Euler({0, 90, 0}) * FORWARD, RIGHT);
    // Pins the order: X tips forward down to -UP, and the turn about Y leaves that alone. With Y
    // first the result would be RIGHT.
    expectNear(Euler({90, 90, 0}) * FORWARD, -UP);
    expectNear(EulerAngles(Euler({20, 300, 45})), {20, 300, 45});
    expectNear(LookRotation({1, 2, 3}) * FORWARD, glm::normalize(Vec3(1, 2, 3)));

    Object& parent = engine.Spawn(R"({"position": [5, 0, 0], "rotation": [0, 90, 0], "scale": 2})");
    Object& child = engine.Spawn(R"({"position": [1, 2, 3]})");
    // Keeps the world place by default, so the local scale has to become 0.5 to cancel the
    // parent's 2. Moving the parent by 1 along X then shifts the child by the same world step,
    // whatever the parent's turn and scale.
    child.SetParent(&parent);
    expectNear(child.Position(), {1, 2, 3});
    expectNear(child.WorldScale(), Vec3(1));
    parent.SetPosition({6, 0, 0});
    expectNear(child.Position(), {2, 2, 3});
}

TEST(Template, NestsWithParametersOverridesRepeatsAndReferencesOfItsOwn)
{
    TestEngine engine;
    engine.AddContent("Shelf.json", R"({"params": {"size": 1, "lit": false},
        "Probe": {"size": "$size", "peer": "Lamp", "parts": "Places/*"}, "children": [
        {"name": "Lamp", "Probe": {"size": 5}}, {"name": "Glow", "if": "$lit"},
        {"name": "Places", "children": [{"name": "Place${i}", "repeat": {"count": "$size", "step": [0, 0, 2]}}]}]})");
    const Object& shop = engine.Spawn(R"({"children": [{"template": "Shelf"},
        {"template": "Shelf", "name": "Big", "with": {"size": 3, "lit": true}, "overrides": {"Lamp": {"Probe": {"size": 9}}}}]})");

    const Ref<Probe> small = shop.Find("Shelf")->Get<Probe>();
    const Ref<Probe> big = shop.Find("Big")->Get<Probe>();
    // Both instances name their peer "Lamp", yet each finds the one inside itself: 5 from the
    // template, 9 from the override. The repeat count follows size, hence 1 and 3 parts.
    EXPECT_EQ(std::tuple(small->Peer->Size, small->Parts.size(), big->Peer->Size, big->Parts.size()),
              std::tuple(5, 1u, 9, 3u));
    // Numbering begins at 1 but steps begin at 0, so the third copy is Place3 at z = 2 * 2 = 4.
    EXPECT_EQ(big->Parts.back()->Name(), "Place3");
    EXPECT_EQ(big->Parts.back()->Position().z, 4);
    EXPECT_FALSE(shop.Find("Shelf/Glow"));
    EXPECT_TRUE(shop.Find("Big/Glow"));
}

TEST(Template, ThatIsBrokenNamesItsFileAndFieldAndLeavesNothingBehind)
{
    TestEngine engine;
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Probe": {"sise": 1}})", "Probe.sise: no such field"},
        {R"({"Probe": {"size": [1]}})", "Probe.size: expected a number"},
        {R"({"Probe": {"peer": "Nobody"}})", "there is no object \"Nobody\""},
        {R"({"children": [{"Prob": {}}]})", "children.0.Prob: no such component"},
        {R"({"children": [{"template": "Broken"}]})", "contains itself"},
        {R"({"template": "../Outside"})", "there is no template"},
        {R"({"position": )", "parse error"},
    };
    for (const auto& [text, problem] : cases)
    {
        // The same name gets new text each round, so a load must not return an earlier result. The
        // fifth case also relies on this name, as it refers to itself.
        engine.AddContent("Broken.json", text);
        EXPECT_THAT([] { Template::Load("Broken")->Instantiate(); },
                    testing::ThrowsMessage<ContentError>(AllOf(HasSubstr("Broken.json"), HasSubstr(problem))));
    }
    EXPECT_TRUE(Scene::AllRoots().empty());
}

TEST(Scene, UnloadsAllButWhatIsKeptAndAssetsGoOnlyWhenUnused)
{
    TestEngine engine;
    engine.AddContent("Room.json",
                      R"({"children": [{"name": "Kept", "Probe": {"peer": "Gone"}}, {"name": "Gone", "Probe": {}}]})");
    Scene& room = Scene::Load("Room");
    const Ref<Probe> kept = Scene::FindFirst<Probe>();
    kept->GetObject().KeepAcrossLoads();
    // Unloading acts at once, with no frame in between: Kept survives, and its peer's destruction
    // empties the reference.
    room.Unload();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(kept->Peer);

    Asset<Template> held = Assets::Load<Template>("Room");
    const std::weak_ptr<const Template> watched = held;
    Assets::UnloadUnused();
    // While held owns the asset the sweep keeps it, and loading again yields the same instance.
    // The weak pointer watches without owning, so it expires once held is reset and the next sweep
    // runs.
    EXPECT_EQ(Assets::Load<Template>("Room"), held);
    held.reset();
    Assets::UnloadUnused();
    EXPECT_TRUE(watched.expired());
}

}
}
