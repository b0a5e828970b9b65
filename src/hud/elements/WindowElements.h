#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class ButtonText;
class Image;
class ItemCountView;
class Label;

/// Gives the label beside it a text that no code chooses.
class LocalizedLabel : public Component
{
public:
    static void Describe(Fields<LocalizedLabel>& fields);

private:
    void OnCreated() override;

    std::string key;
};

/// Runs an action each time its object is enabled.
class ActionOnEnableComponent : public Component
{
public:
    using Callback = std::function<void(Object&)>;

    static ActionOnEnableComponent& SetupOnEnable(Object& target, Callback action);
    void SetOnEnable(Callback action) { onEnable = std::move(action); }
    Object& Target() const { return GetObject(); }

private:
    void OnEnabled() override;

    Callback onEnable;
};

/// A sequence of tweens that, once `Done` has been called, plays from its start each time the object is enabled.
class AnimSequenceHelper : public Component
{
public:
    AnimSequenceHelper& InsertTween(float at, const Tween& tween);
    AnimSequenceHelper& InsertCallback(float at, Action callback);
    AnimSequenceHelper& Append(const Tween& tween);
    AnimSequenceHelper& AppendCallback(Action callback);
    AnimSequenceHelper& Join(const Tween& tween);
    AnimSequenceHelper& Done();

private:
    void OnEnabled() override;
    void OnDisabled() override;

    /// Made at the first call, so that it exists only once something has been added.
    const Tween& Sequence();
    bool IsReady() const { return setupDone && sequence.IsActive(); }

    Tween sequence;
    bool setupDone = false;
};

/// A panel that is set up once and refreshed each time it is shown.
class DisplayPanel : public Component
{
public:
    void InitOnce();
    virtual void Refresh() {}
    virtual void SetShown(bool shown);

protected:
    virtual void OnInit() {}

private:
    bool inited = false;
};

/// Lets code reach the pictures and texts of a template that needs no class of its own.
struct ResourcesGenericPrefab : Component
{
    std::vector<Ref<Image>> Images;
    std::vector<Ref<Label>> Texts;

    static void Describe(Fields<ResourcesGenericPrefab>& fields);
};

struct ResourcesGenericItemCountPrefab : Component
{
    std::vector<Ref<Label>> Texts;
    std::vector<Ref<ItemCountView>> ItemCounts;

    static void Describe(Fields<ResourcesGenericItemCountPrefab>& fields);
};

/// A list row that offers a life sent by another player.
class FreeLiveView : public Component
{
public:
    static void Describe(Fields<FreeLiveView>& fields);

    /// The button goes on calling `onTake` until that returns true.
    void Init(std::string sender, std::function<bool()> onTake);

private:
    Ref<Label> userName;
    Ref<Label> desc;
    Ref<ButtonText> btnTake;
};

}
