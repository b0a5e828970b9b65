#pragma once

#include "engine/canvas/UiRect.h"
#include "engine/scene/Template.h"

#include <any>
#include <deque>

/// A list that recycles its views: every element has an empty container in the layout, and only the containers in
/// sight hold a view.
namespace tillwave
{

class ScrollView;
class ScrollViewAdvanced;

/// One element of a list; its view knows its type.
using ScrollData = std::shared_ptr<const void>;

class VisibilityControlTarget
{
public:
    virtual bool IsVisible() const = 0;
    virtual void OnVisible() = 0;
    virtual void OnInvisible() = 0;
    virtual UiRect& Transform() const = 0;

protected:
    ~VisibilityControlTarget() = default;
};

/// Tells its target whether it can be seen: within a scroll view, or without one on the screen.
class VisibilityController : public Component
{
public:
    void Init(VisibilityControlTarget& watched, const Ref<ScrollView>& scrollView);
    void Check();
    bool CheckIsVisible() const;

private:
    void OnFixedUpdate() override;

    Ref<VisibilityControlTarget> target;
    Ref<ScrollView> scroll;
    Subscription scrolled;
    std::uint32_t checkedPose = 0;
};

/// The view of an element.
class ScrollItemViewContent : public UiComponent
{
public:
    virtual void SetData(const ScrollData& data) = 0;

    /// The list it is in; empty while it waits to be used again.
    Ref<ScrollViewAdvanced> Scroll() const;

    ScrollData Data;
};

/// The container of an element.
class ScrollItemViewAdvanced : public UiComponent, public VisibilityControlTarget
{
public:
    static void Describe(Fields<ScrollItemViewAdvanced>& fields);

    void Init(ScrollViewAdvanced& list, ScrollData element);
    void Check();

    const ScrollData& Data() const { return data; }
    const Ref<ScrollItemViewContent>& Content() const { return content; }

    bool IsVisible() const override { return isVisible; }
    void OnVisible() override;
    void OnInvisible() override;
    UiRect& Transform() const override { return container ? *container : GetRect(); }

private:
    /// Where the view goes; its own rectangle unless set.
    Ref<UiRect> container;

    Ref<ScrollViewAdvanced> scroll;
    ScrollData data;
    Ref<ScrollItemViewContent> content;
    bool isVisible = false;
};

/// Beside a scroll view.
class ScrollViewAdvanced : public UiComponent
{
public:
    static void Describe(Fields<ScrollViewAdvanced>& fields);

    void Init(const std::vector<ScrollData>& elements, std::any container = {});
    void Clear();

    /// Puts that container's position where the content's anchor is.
    void ScrollToItem(int index);

    const std::vector<Ref<ScrollItemViewAdvanced>>& Items() const { return items; }

    /// The view that has waited longest, or a new one.
    ScrollItemViewContent& CreateContent(const ScrollItemViewAdvanced& item);
    void OnContentBecameInvisible(ScrollItemViewContent& content);

    /// The waiting view that last showed this element.
    Ref<ScrollItemViewContent> GetFromCache(const ScrollData& data) const;

    /// Whatever `Init` was given, for the views' use.
    std::any Container;

    /// For each new view, and not when one is used again.
    Signal<ScrollItemViewContent&> OnCreate;

private:
    void OnEnabled() override;
    void OnDestroyed() override { Clear(); }

    Ref<UiRect> scrollContent;
    Asset<Template> contentTemplate;
    Asset<Template> containerTemplate;

    std::vector<Ref<ScrollItemViewAdvanced>> items;
    std::deque<Ref<ScrollItemViewContent>> cache;
};

}
