/*
 * Plays tweens and sequences of them. `Tweener` owns the top-level states and advances them by
 * frame time, while a `Tween` is a weak handle whose calls do nothing once its state is killed.
 * Time flows from `Advance` through `PlayTo` and `GoTo` to `Show`, which applies the eased
 * progress and passes it on to nested parts through `ShowParts`. A sequence owns its parts and
 * sets their positions itself, so they are no longer stepped on their own.
 */
#include "engine/async/Tween.h"

#include "engine/Engine.h"

#include <limits>

namespace tillwave
{

struct TweenState
{
    struct Part
    {
        double At;
        std::shared_ptr<TweenState> Tween;
    };

    enum class Callbacks
    {
        Run,
        Skip
    };

    double Length() const;
    bool IsGone() const { return Killed || !HeldBy.IsAlive(); }

    void Advance(double seconds);
    void PlayTo(double position);
    void GoTo(double position, Callbacks callbacks);
    void Show(double timeInLoop, Callbacks callbacks);
    void ShowParts(double time, Callbacks callbacks);
    void BackToStart();
    void Notify(const std::vector<Action>& actions);
    void Kill();

    // `Tween`'s constructor fills the first five fields by position, so their order must match its
    // arguments.
    Owner HeldBy;
    Log::Origin Origin;
    double Duration = 0;
    std::function<void(float)> Apply;
    Action Begin;

    Ease Easing = Ease::OutQuad;
    std::function<float(float)> Curve;
    double Delay = 0;
    int Loops = 1;
    Loop LoopKind = Loop::Restart;
    Clock Kind = Clock::Scaled;
    bool Late = false;
    // A kept tween survives its completion and can be rewound; others are killed at once.
    bool Kept = false;

    /// Sorted by their start.
    std::vector<Part> Parts;
    double LastAppendedAt = 0;
    // The time `ShowParts` was last given, from which it tells the direction of play.
    double ShownTime = 0;

    std::vector<Action> Started;
    std::vector<Action> Updated;
    std::vector<Action> Looped;
    std::vector<Action> Completed;
    std::vector<Action> Killing;

    double Waited = 0;
    double Position = 0;
    std::int64_t LoopIndex = 0;
    bool Playing = true;
    // Stays set after a rewind, so `Begin` and the start actions run once in a tween's life.
    bool Begun = false;
    bool Complete = false;
    bool Nested = false;
    bool Killed = false;
};

namespace
{

constexpr double ROUNDING_SLACK = 1e-6;

class Tweener
{
public:
    Tweener()
    {
        Engine::On(Phase::Tweens).Add(life, [this] { Step(false); });
        Engine::On(Phase::LateTweens).Add(life, [this] { Step(true); });
    }

    void Add(std::shared_ptr<TweenState> tween) { tweens.push_back(std::move(tween)); }

private:
    void Step(bool late)
    {
        const float scaled = Time::Delta(Clock::Scaled);
        const float real = Time::Delta(Clock::Real);
        for (std::size_t index = 0, count = tweens.size(); index < count; ++index)
        {
            TweenState& tween = *tweens[index];
            if (tween.Nested)
                continue;
            // Calling `Kill` here lets the kill actions run for a tween whose owner has gone.
            if (tween.IsGone())
                tween.Kill();
            else if (tween.Playing && tween.Late == late)
                tween.Advance(tween.Kind == Clock::Scaled ? scaled : real);
        }

        // What a finished tween has captured may start new tweens as it is destroyed.
        std::vector<std::shared_ptr<TweenState>> finished;
        // Nested tweens leave the list too; the `Parts` of their sequence keep them alive.
        for (auto& tween : tweens)
            if (tween->Killed || tween->Nested)
                finished.push_back(std::move(tween));
        std::erase(tweens, nullptr);
    }

    std::vector<std::shared_ptr<TweenState>> tweens;
    Lifetime life;
};

}

double TweenState::Length() const
{
    return Loops == Tween::FOREVER ? std::numeric_limits<double>::infinity() : Duration * Loops;
}

void TweenState::Advance(double seconds)
{
    // Spends the step on the delay first and plays the rest. With a delay of 0.5, 0.4 already
    // waited and a step of 0.25, 0.1 goes to the delay and 0.15 to the position.
    const double waiting = std::clamp(Delay - Waited, 0.0, seconds);
    Waited += waiting;
    if (Waited + ROUNDING_SLACK >= Delay)
        PlayTo(Position + seconds - waiting);
}

void TweenState::PlayTo(double position)
{
    // `Begin`, `Apply` and the curve run unguarded, so a throw from them, or from those of a
    // nested part, ends the whole tween here.
    try
    {
        GoTo(position, Callbacks::Run);
    }
    catch (...)
    {
        Log::Exception({}, Origin);
        Kill();
    }
    // Parts are driven through `GoTo` and never get here, so a finished part stays usable for the
    // sequence's next loop.
    if (Complete && !Kept)
        Kill();
}

void TweenState::GoTo(double position, Callbacks callbacks)
{
    if (IsGone())
        return;
    const bool notifies = callbacks == Callbacks::Run;
    if (!std::exchange(Begun, true))
    {
        if (Begin)
            Begin();
        Notify(Started);
    }

    const bool atEnd = position + ROUNDING_SLACK >= Length();
    Position = atEnd ? Length() : std::max(position, 0.0);
    const auto loopsDone = Duration > 0 ? static_cast<std::int64_t>(Position / Duration) : 0;
    // The end belongs to the last loop. With a duration of 2 and 3 loops, position 4.5 is 0.5 into
    // loop 2, and position 6 is the end of loop 2, not the start of a loop 3.
    const std::int64_t loop = atEnd ? Loops - 1 : loopsDone;
    if (loop != LoopIndex)
    {
        // Shows the end of the loop being left, so that parts the step jumped over still finish
        // and notify.
        if (loop > LoopIndex)
            Show(Duration, callbacks);
        LoopIndex = loop;
        // A time of -1 lies before parts that start at 0, so they go back to their start as well.
        if (LoopKind == Loop::Restart)
            ShowParts(-1, Callbacks::Skip);
        if (notifies)
            Notify(Looped);
    }
    Show(atEnd ? Duration : Position - static_cast<double>(loop) * Duration, callbacks);
    if (notifies)
        Notify(Updated);

    // Completion is notified only on the change to complete. Leaving the end again, as a part does
    // when its sequence plays backwards, clears the flag.
    const bool wasComplete = std::exchange(Complete, atEnd);
    if (atEnd && !wasComplete && notifies)
    {
        Playing = false;
        Notify(Looped);
        Notify(Completed);
    }
}

void TweenState::Show(double timeInLoop, Callbacks callbacks)
{
    if (IsGone())
        return;
    // A tween without duration is at its end as soon as it is shown.
    double progress = Duration > 0 ? timeInLoop / Duration : 1;
    if (LoopKind == Loop::Yoyo && LoopIndex % 2 == 1)
        progress = 1 - progress;
    if (Curve)
        progress = Curve(static_cast<float>(progress));
    else if (Easing != Ease::Linear)
        progress = Eased(Easing, static_cast<float>(progress));

    if (Apply)
        Apply(static_cast<float>(progress));
    // Parts follow the eased progress, so a curve on a sequence bends the time of everything in it
    // and may even run it backwards.
    ShowParts(progress * Duration, callbacks);
}

void TweenState::ShowParts(double time, Callbacks callbacks)
{
    // Going back, the earliest part has the last word on a value that several of them drive.
    const double before = std::exchange(ShownTime, time);
    const bool forward = time >= before;
    for (std::size_t step = 0; step < Parts.size() && !IsGone(); ++step)
    {
        // Copies the entry, since a callback may insert parts and move the vector.
        const auto [at, part] = Parts[forward ? step : Parts.size() - 1 - step];
        if (time + ROUNDING_SLACK < at)
        {
            // Only parts that had been reached need resetting.
            if (before + ROUNDING_SLACK >= at)
                part->BackToStart();
        }
        else if (!part->Complete || time - at < part->Length())
            part->GoTo(time - at, forward ? callbacks : Callbacks::Skip);
    }
}

void TweenState::BackToStart()
{
    if (Begun && !IsGone())
    {
        if (Apply)
            Apply(0);
        ShowParts(-1, Callbacks::Skip);
    }
    // Clearing `Waited` makes the delay count again on the next play.
    Waited = 0;
    Position = 0;
    LoopIndex = 0;
    Complete = false;
}

// Each action is copied before its call, because adding another may move the vector that holds it.
void TweenState::Notify(const std::vector<Action>& actions)
{
    // An action may add another, and one that kills the tween at its end must not silence the rest.
    for (std::size_t index = 0; index < actions.size() && HeldBy.IsAlive() && (!Killed || Complete); ++index)
        Log::Guard(Action(actions[index]), Origin);
}

void TweenState::Kill()
{
    // Set before any callback runs, so a kill action that kills the tween again does no harm.
    if (std::exchange(Killed, true))
        return;
    for (const Part& part : Parts)
        part.Tween->Kill();
    for (const Action& action : std::exchange(Killing, {}))
        Log::Guard(action, Origin);
}

Tween::Tween(Owner owner, float duration, std::function<void(float)> apply, Action begin, Log::Origin origin)
{
    auto made = std::make_shared<TweenState>(std::move(owner), origin, std::max(duration, 0.0f), std::move(apply),
                                             std::move(begin));
    state = made;
    Process::Get<Tweener>().Add(std::move(made));
}

Tween Tween::Sequence(Owner owner, Log::Origin origin)
{
    // The default ease would distort the timing of the parts.
    return Tween(std::move(owner), 0, {}, {}, origin).SetEase(Ease::Linear);
}

Tween Tween::Call(Owner owner, float seconds, Action action, Clock clock, Log::Origin origin)
{
    return Tween(std::move(owner), seconds, {}, {}, origin).SetClock(clock).OnComplete(std::move(action));
}

std::shared_ptr<TweenState> Tween::Live() const
{
    auto live = state.lock();
    return live && !live->Killed ? live : nullptr;
}

template <class Change>
Tween Tween::With(Change change) const
{
    // The change may run callbacks that overwrite or destroy this handle.
    const Tween self = *this;
    // `live` also keeps the state in memory while the change runs.
    if (const auto live = Live())
        change(*live);
    return self;
}

Tween Tween::SetEase(Ease ease) const
{
    return With([&](TweenState& tween) { tween.Easing = ease; });
}

Tween Tween::SetEase(std::function<float(float)> curve) const
{
    return With([&](TweenState& tween) { tween.Curve = std::move(curve); });
}

Tween Tween::SetDelay(float seconds) const
{
    return With([&](TweenState& tween) { tween.Delay = seconds; });
}

Tween Tween::SetLoops(int count, Loop loop) const
{
    return With([&](TweenState& tween) {
        // Any negative count means endless, and 0 becomes 1.
        tween.Loops = count < 0 ? FOREVER : std::max(count, 1);
        tween.LoopKind = loop;
    });
}

Tween Tween::SetClock(Clock clock) const
{
    return With([&](TweenState& tween) { tween.Kind = clock; });
}

Tween Tween::RunLate() const
{
    return With([](TweenState& tween) { tween.Late = true; });
}

Tween Tween::Keep() const
{
    return With([](TweenState& tween) { tween.Kept = true; });
}

Tween Tween::Listen(std::vector<Action> TweenState::*actions, Action action) const
{
    return action ? With([&](TweenState& tween) { (tween.*actions).push_back(std::move(action)); }) : *this;
}

Tween Tween::OnStart(Action action) const
{
    return Listen(&TweenState::Started, std::move(action));
}

Tween Tween::OnUpdate(Action action) const
{
    return Listen(&TweenState::Updated, std::move(action));
}

Tween Tween::OnLoop(Action action) const
{
    return Listen(&TweenState::Looped, std::move(action));
}

Tween Tween::OnComplete(Action action) const
{
    return Listen(&TweenState::Completed, std::move(action));
}

Tween Tween::OnKill(Owner owner, Action action) const
{
    // `Kill` runs these actions without asking whether the tween's owner is alive, so they are
    // bound to an owner of their own.
    return action ? Listen(&TweenState::Killing, owner.Bind(std::move(action))) : *this;
}

Promise<> Tween::ToPromise() const
{
    if (IsComplete())
        return Promise<>::Resolved();
    if (!Live())
        return Promise<>::Rejected();

    // A completion callback may destroy the owner before the one added here gets its turn.
    const Promise<> ended;
    // This resolves the promise for a kept tween, which completes without being killed.
    OnComplete([ended] { ended.Resolve(); });
    OnKill({}, [ended, self = *this] { self.IsComplete() ? ended.Resolve() : ended.Reject(); });
    return ended;
}

Tween Tween::Append(const Tween& tween) const
{
    return With([&](TweenState& sequence) {
        // Remembers the start for `Join`. Appending lengths 2 and 1 and then joining one of 3 puts
        // the last two at 2 and makes the sequence 5 long.
        sequence.LastAppendedAt = sequence.Duration;
        Nest(sequence.Duration, tween);
    });
}

Tween Tween::AppendInterval(float seconds) const
{
    return With([&](TweenState& sequence) {
        // The gap counts as the last thing appended, so a `Join` after it starts along with the
        // gap.
        sequence.LastAppendedAt = sequence.Duration;
        sequence.Duration += seconds;
    });
}

Tween Tween::AppendCall(Action action) const
{
    return With([&](TweenState& sequence) {
        Append(Call(sequence.HeldBy, 0, std::move(action), sequence.Kind, sequence.Origin));
    });
}

Tween Tween::Join(const Tween& tween) const
{
    return With([&](TweenState& sequence) { Nest(sequence.LastAppendedAt, tween); });
}

Tween Tween::Insert(float at, const Tween& tween) const
{
    return With([&](TweenState&) { Nest(at, tween); });
}

Tween Tween::InsertCall(float at, Action action) const
{
    return With([&](TweenState& sequence) {
        Nest(at, Call(sequence.HeldBy, 0, std::move(action), sequence.Kind, sequence.Origin));
    });
}

// Must be called from within `With`, which ensures that the sequence is live. The part's delay and
// length are read once, so changing them afterwards does not move it or lengthen the sequence.
void Tween::Nest(double at, const Tween& tween) const
{
    const auto sequence = Live();
    const auto part = tween.Live();
    if (!part)
        return;
    part->Nested = true;
    part->Loops = std::max(part->Loops, 1);
    // The delay becomes part of the start: at 2 with a delay of 0.5 and a length of 1, the part
    // runs from 2.5 to 3.5.
    at += part->Delay;
    // Among equal starts the newest goes last, and so has the last word when playing forward.
    sequence->Parts.insert(std::ranges::upper_bound(sequence->Parts, at, {}, &TweenState::Part::At), {at, part});
    sequence->Duration = std::max(sequence->Duration, at + part->Length());
}

void Tween::Play() const
{
    // A completed tween has to be rewound before it can play, as `Restart` does.
    With([](TweenState& tween) { tween.Playing = !tween.Complete; });
}

void Tween::Pause() const
{
    With([](TweenState& tween) { tween.Playing = false; });
}

void Tween::Rewind() const
{
    With([](TweenState& tween) {
        tween.BackToStart();
        tween.Playing = false;
    });
}

void Tween::Restart() const
{
    Rewind();
    Play();
}

void Tween::Complete() const
{
    With([](TweenState& tween) {
        // An endless tween has no end to jump to, so it is left alone. For others the jump skips
        // any remaining delay and still runs the callbacks.
        if (tween.Loops != FOREVER && !tween.Complete)
            tween.PlayTo(tween.Length());
    });
}

void Tween::Kill() const
{
    With([](TweenState& tween) { tween.Kill(); });
}

void Tween::Replace(Tween next)
{
    // The old one's kill callbacks may well clear this handle, so it is set afterwards.
    Kill();
    *this = std::move(next);
}

bool Tween::IsActive() const
{
    const auto live = state.lock();
    // Turns false as soon as the owner goes, even before the next step kills the tween.
    return live && !live->IsGone();
}

bool Tween::IsPlaying() const
{
    return IsActive() && Live()->Playing;
}

bool Tween::IsComplete() const
{
    // Reads the state directly, because `Live` would hide a completed tween that has already been
    // killed.
    const auto live = state.lock();
    return live && live->Complete;
}

float Tween::Duration() const
{
    // Covers a single loop without the delay, while `Elapsed` counts across loops.
    return IsActive() ? static_cast<float>(Live()->Duration) : 0;
}

float Tween::Elapsed() const
{
    return IsActive() ? static_cast<float>(Live()->Position) : 0;
}

}
