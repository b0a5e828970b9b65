/*
 * Implements small parts that windows are put together from: a label filled by key, components
 * that act when their object is enabled, a panel with one-time setup and a row that offers a life.
 * They work independently of each other. AnimSequenceHelper depends on the order of calls: tweens
 * are added first, then Done is called, and only after that do enabling and disabling restart and
 * rewind the sequence.
 */
#include "hud/elements/WindowElements.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "hud/elements/ItemListWidget.h"
#include "ui/controls/Buttons.h"
#include "ui/items/ItemCountView.h"

namespace tillwave
{

namespace
{

const RegisterComponents<LocalizedLabel, ActionOnEnableComponent, AnimSequenceHelper, DisplayPanel,
                         ResourcesGenericPrefab, ResourcesGenericItemCountPrefab, ItemCountList, FreeLiveView>
    registered;

}

void LocalizedLabel::Describe(Fields<LocalizedLabel>& fields)
{
    fields.Add("key", &LocalizedLabel::key);
}

void LocalizedLabel::OnCreated()
{
    // The key is read once, on creation; changing it later leaves the text as it is.
    Get<Label>()->SetText(Utils::Localize(key));
}

ActionOnEnableComponent& ActionOnEnableComponent::SetupOnEnable(Object& target, Callback action)
{
    // A target has one such component, so a second setup replaces the earlier action.
    ActionOnEnableComponent& component = target.GetOrAdd<ActionOnEnableComponent>();
    component.SetOnEnable(std::move(action));
    return component;
}

void ActionOnEnableComponent::OnEnabled()
{
    // Runs a copy, because the action may itself call SetOnEnable and replace the function that is
    // being executed.
    if (const Callback action = onEnable)
        action(Target());
}

const Tween& AnimSequenceHelper::Sequence()
{
    // Keep serves the replays, as OnEnabled restarts this same sequence each time.
    if (!sequence.IsActive())
        sequence = Tween::Sequence(this).Keep();
    return sequence;
}

AnimSequenceHelper& AnimSequenceHelper::InsertTween(float at, const Tween& tween)
{
    Sequence().Insert(at, tween);
    return *this;
}

AnimSequenceHelper& AnimSequenceHelper::InsertCallback(float at, Action callback)
{
    Sequence().InsertCall(at, std::move(callback));
    return *this;
}

AnimSequenceHelper& AnimSequenceHelper::Append(const Tween& tween)
{
    Sequence().Append(tween);
    return *this;
}

AnimSequenceHelper& AnimSequenceHelper::AppendCallback(Action callback)
{
    Sequence().AppendCall(std::move(callback));
    return *this;
}

AnimSequenceHelper& AnimSequenceHelper::Join(const Tween& tween)
{
    Sequence().Join(tween);
    return *this;
}

AnimSequenceHelper& AnimSequenceHelper::Done()
{
    // Only sets the flag; the restart comes with the next enabling.
    setupDone = true;
    return *this;
}

void AnimSequenceHelper::OnEnabled()
{
    if (!IsReady())
        return;
    GameLogger::Debug("SeqRestart");
    sequence.Restart();
}

void AnimSequenceHelper::OnDisabled()
{
    if (!IsReady())
        return;
    GameLogger::Debug("SeqRestart");
    sequence.Rewind();
}

void DisplayPanel::InitOnce()
{
    // The flag is set before OnInit runs, so a nested InitOnce call does nothing.
    if (!std::exchange(inited, true))
        OnInit();
}

void DisplayPanel::SetShown(bool shown)
{
    // Refresh runs after activation, and not at all on hiding. InitOnce is left to the caller.
    SetActive(shown);
    if (shown)
        Refresh();
}

void ResourcesGenericPrefab::Describe(Fields<ResourcesGenericPrefab>& fields)
{
    fields.Add("images", &ResourcesGenericPrefab::Images);
    fields.Add("texts", &ResourcesGenericPrefab::Texts);
}

void ResourcesGenericItemCountPrefab::Describe(Fields<ResourcesGenericItemCountPrefab>& fields)
{
    fields.Add("texts", &ResourcesGenericItemCountPrefab::Texts);
    fields.Add("itemCounts", &ResourcesGenericItemCountPrefab::ItemCounts);
}

void FreeLiveView::Describe(Fields<FreeLiveView>& fields)
{
    fields.Add("userName", &FreeLiveView::userName);
    fields.Add("desc", &FreeLiveView::desc);
    fields.Add("btnTake", &FreeLiveView::btnTake);
}

void FreeLiveView::Init(std::string sender, std::function<bool()> onTake)
{
    userName->SetText(std::move(sender));
    desc->SetText(Utils::Localize("send_you_life"));
    btnTake->SetText(Utils::Localize("take"));
    btnTake->SetOnClick(this, [button = btnTake, onTake = std::move(onTake)] {
        // The button is tested after the call, since onTake may have removed the row.
        if (onTake() && button)
            button->OnClick().Clear();
    });
}

}
