/*
 * Builds panels from templates, wires their buttons and keeps the game's focus in step with them.
 * `Open` makes the panel and callers then fill in texts and actions; a choice, the back key or the
 * end of a countdown leads to `Close`, which destroys the object. There is no counter of open
 * panels: `CoversTheGameBesides` searches the scene roots afresh, and both `Open` and
 * `OnDestroyed` use it to decide whether focus changes.
 */
#include "platform/standins/StandInPanel.h"

#include "engine/Engine.h"
#include "engine/async/Tween.h"
#include "engine/base/Input.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/UiTweens.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <cmath>

namespace tillwave
{

namespace
{

const RegisterComponents<StandInPanel> registered;

}

void StandInPanel::Describe(Fields<StandInPanel>& fields)
{
    fields.Add("modal", &StandInPanel::modal);
}

void StandInPanel::OnCreated()
{
    // As on a phone, the back key belongs to what is in front and never reaches the game's windows behind it.
    Engine::On(Phase::Input).Add(this, [this] {
        // `modal` is tested first, so a panel that is not modal leaves the key press for others. A
        // modal one takes it even if it has no "Close" piece.
        if (!modal || !Input::TakePress(Key::Back))
            return;
        // Emits the button's own signal, so the back key runs whatever a click on "Close" would.
        if (const Ref<Object> close = GetObject().FindDescendant("Close"))
            close->Get<Button>()->Clicked.Emit();
    });
}

void StandInPanel::OnDestroyed()
{
    // Leaves itself out of the search, as it may still be among the roots at this point. With two
    // modal panels up, closing one changes nothing and closing the other returns the focus.
    if (modal && !Engine::Get().IsShuttingDown() && !CoversTheGameBesides(this))
        Engine::Get().FocusChanged.Emit(true);
}

StandInPanel& StandInPanel::Open(const std::string& name)
{
    const std::string key = "StandIns/" + name;
    const Asset<Template> source = Assets::Load<Template>(key);
    if (!source)
        throw ContentError(key, "cannot be loaded");
    // Has to be asked before `Instantiate`, or the new panel would count itself and the game would
    // not lose focus.
    const bool covered = CoversTheGame();
    Object& top = source->Instantiate();
    // Lets the panel outlive a scene change, so its callbacks can run after the scene that asked
    // is gone.
    top.KeepAcrossLoads();
    CanvasGroup& look = top.Add<CanvasGroup>();
    look.Alpha = 0;
    Tweens::Fade(look, 1, 0.15f).SetClock(Clock::Real);
    StandInPanel& panel = *top.Get<StandInPanel>();
    if (panel.modal && !covered)
        Engine::Get().FocusChanged.Emit(false);
    return panel;
}

StandInPanel& StandInPanel::Ask(const Question& question, std::function<void(bool)> answered)
{
    StandInPanel& panel = Open("Question");
    panel.SetText("Title", question.Title);
    panel.SetText("Text", question.Text);
    panel.SetText("Confirm", question.Yes);
    panel.SetText("Close", question.No);
    panel.OnChoice("Confirm", [answered] { answered(true); });
    panel.OnChoice("Close", [answered] { answered(false); });
    return panel;
}

bool StandInPanel::CoversTheGame()
{
    return CoversTheGameBesides(nullptr);
}

bool StandInPanel::CoversTheGameBesides(const StandInPanel* besides)
{
    return std::ranges::any_of(Scene::AllRoots(), [besides](const Object* root) {
        // Looks at the root objects alone, so the component must sit on the template's top object,
        // where `Open` expects it too.
        const Ref<StandInPanel> panel = root->Get<StandInPanel>();
        return panel && panel->modal && panel.Get() != besides;
    });
}

void StandInPanel::SetText(std::string_view name, const std::string& text)
{
    Piece(name).GetInChildren<Label>()->SetText(text);
}

void StandInPanel::OnClick(std::string_view name, Action action)
{
    Piece(name).Get<Button>()->Clicked.Add(std::move(action));
}

void StandInPanel::OnChoice(std::string_view name, Action action)
{
    Piece(name).Get<Button>()->Clicked.Add(this, [this, action = std::move(action)] {
        // Closes first, so `action` runs with the focus already given back and can open a further
        // panel that takes it anew.
        Close();
        action();
    });
}

void StandInPanel::Play(float seconds, Action finished)
{
    const auto show = [this, seconds](float progress) {
        Piece("Progress").Get<Image>()->SetFillAmount(progress);
        // Rounds up and stops at 1: of 5 seconds, halfway leaves 2.5 and shows 3, and the end
        // shows 1 instead of 0.
        SetText("Seconds", std::to_string(std::max(1, static_cast<int>(std::ceil(seconds * (1 - progress))))));
    };
    // Sets the start values at once, so the template's own text and bar are not seen before the
    // first step.
    show(0);
    Tween(this, seconds, show).SetEase(Ease::Linear).SetClock(Clock::Real).OnComplete([this, finished] {
        Close();
        finished();
    });
}

void StandInPanel::Close()
{
    GetObject().DestroyNow();
}

Object& StandInPanel::Piece(std::string_view name) const
{
    const Ref<Object> piece = GetObject().FindDescendant(name);
    // Turns a name missing from the template into an error that says which piece it was.
    if (!piece)
        throw ContentError("StandIns/" + Name(), "has no " + std::string(name));
    return *piece;
}

}
