/*
 * Shows a long list with few views. `ScrollViewAdvanced` makes a container for each element, and a
 * `VisibilityController` on each container reports when it comes into sight or leaves it. The
 * container then asks the list for a view or hands its view back, and views handed back wait in
 * `cache`, without a parent, until another container needs one.
 */
#include "ui/scroll/ScrollViewAdvanced.h"

#include "engine/canvas/Layout.h"
#include "engine/canvas/ScrollView.h"
#include "ui/scroll/RendererExtensions.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<ScrollItemViewAdvanced, ScrollViewAdvanced> registered;

}

void VisibilityController::Init(VisibilityControlTarget& watched, const Ref<ScrollView>& scrollView)
{
    target = watched;
    scroll = scrollView;
    // Remembering the pose keeps `OnFixedUpdate` quiet until the container moves; the first check
    // is left to the caller.
    checkedPose = watched.Transform().GetObject().PoseVersion();
    scrolled.Replace(scroll ? scroll->ValueChanged.Add(this, [this](Vec2) { Check(); }) : Subscription());
}

void VisibilityController::Check()
{
    if (!target || !GetObject().IsActiveInHierarchy())
        return;
    // With a scroll view the target is told at every check, changed or not, so its handlers must
    // bear repeated calls. Without one it hears of changes alone.
    if (const bool visible = CheckIsVisible(); scroll || visible != target->IsVisible())
        visible ? target->OnVisible() : target->OnInvisible();
}

bool VisibilityController::CheckIsVisible() const
{
    return scroll ? RendererExtensions::Overlaps(scroll->GetRect(), target->Transform())
                  : RendererExtensions::IsVisible(target->Transform());
}

void VisibilityController::OnFixedUpdate()
{
    if (!target)
        return;
    const std::uint32_t pose = target->Transform().GetObject().PoseVersion();
    // Catches moves that come without a scroll, such as a new layout. Comparing versions spares
    // the overlap test while nothing moves.
    if (std::exchange(checkedPose, pose) != pose)
        Check();
}

Ref<ScrollViewAdvanced> ScrollItemViewContent::Scroll() const
{
    return GetInParents<ScrollViewAdvanced>();
}

void ScrollItemViewAdvanced::Describe(Fields<ScrollItemViewAdvanced>& fields)
{
    fields.Add("container", &ScrollItemViewAdvanced::container);
}

void ScrollItemViewAdvanced::Init(ScrollViewAdvanced& list, ScrollData element)
{
    scroll = list;
    // Must be set before `Check`, which may at once ask for a view and fill it with this.
    data = std::move(element);
    GetObject().GetOrAdd<VisibilityController>().Init(*this, list.Get<ScrollView>());
    Check();
}

void ScrollItemViewAdvanced::Check()
{
    if (const Ref<VisibilityController> controller = Get<VisibilityController>())
        controller->Check();
}

void ScrollItemViewAdvanced::OnVisible()
{
    // Goes on only when the container was hidden until now, so a view in sight is not filled again
    // at each scroll.
    if (std::exchange(isVisible, true))
        return;
    if (!content)
        content = scroll->CreateContent(*this);
    content->Data = data;
    content->SetData(data);
}

void ScrollItemViewAdvanced::OnInvisible()
{
    isVisible = false;
    // Emptied before the view is handed back, so a repeated call finds nothing to return and no
    // view enters the cache twice.
    if (const Ref<ScrollItemViewContent> released = std::exchange(content, nullptr))
        scroll->OnContentBecameInvisible(*released);
}

void ScrollViewAdvanced::Describe(Fields<ScrollViewAdvanced>& fields)
{
    fields.Add("scrollContent", &ScrollViewAdvanced::scrollContent);
    fields.Add("contentTemplate", &ScrollViewAdvanced::contentTemplate);
    fields.Add("containerTemplate", &ScrollViewAdvanced::containerTemplate);
}

void ScrollViewAdvanced::Init(const std::vector<ScrollData>& elements, std::any container)
{
    // Set before the items, as views created below may already read it.
    Container = std::move(container);
    Clear();
    while (items.size() < elements.size())
        items.push_back(containerTemplate->Instantiate<ScrollItemViewAdvanced>(&scrollContent->GetObject()));
    // Needs all the containers in place and must precede their `Init`: until they are laid out,
    // their positions do not tell which are in sight.
    Layout::Rebuild(scrollContent->GetObject());
    for (std::size_t index = 0; index < items.size(); ++index)
        items[index]->Init(*this, elements[index]);
}

void ScrollViewAdvanced::Clear()
{
    const auto destroyAll = [](const auto& components) {
        for (const auto& component : components)
            if (component)
                component->GetObject().DestroyNow();
    };
    // Waiting views have no parent, so they do not go with the containers and are destroyed by
    // themselves. The exchange empties each list first, so code that runs during the destruction
    // does not meet half-destroyed entries.
    destroyAll(std::exchange(cache, {}));
    destroyAll(std::exchange(items, {}));
}

void ScrollViewAdvanced::ScrollToItem(int index)
{
    const ScrollView& view = *Get<ScrollView>();
    const Object& child = *scrollContent->GetObject().Children().at(static_cast<std::size_t>(index));
    // Both points are taken in this object's space, so their difference does not depend on how far
    // the list is scrolled. An axis the view does not scroll keeps its position.
    const Vec2 offset = GetObject().ToLocal(scrollContent->Position()) - GetObject().ToLocal(child.Position());
    const Vec2 position = scrollContent->AnchoredPosition();
    scrollContent->SetAnchoredPosition(
        {view.Horizontal ? offset.x : position.x, view.Vertical ? offset.y : position.y});
}

ScrollItemViewContent& ScrollViewAdvanced::CreateContent(const ScrollItemViewAdvanced& item)
{
    Object& place = item.Transform().GetObject();
    if (cache.empty())
    {
        ScrollItemViewContent& made = *contentTemplate->Instantiate<ScrollItemViewContent>(&place);
        OnCreate.Emit(made);
        return made;
    }

    ScrollItemViewContent& reused = *cache.front();
    cache.pop_front();
    // Keeping the local pose puts the view where it lay in its former container, and not where it
    // was in the world. It becomes active only once it is in place.
    reused.GetObject().SetParent(&place, Keep::LocalPose);
    reused.GetObject().SetLocalScale(1);
    reused.SetActive(true);
    return reused;
}

void ScrollViewAdvanced::OnContentBecameInvisible(ScrollItemViewContent& content)
{
    content.SetActive(false);
    content.GetObject().SetParent(nullptr, Keep::LocalPose);
    cache.emplace_back(content);
}

Ref<ScrollItemViewContent> ScrollViewAdvanced::GetFromCache(const ScrollData& data) const
{
    // Compares the pointers and not what they point to. The view stays in the queue, so
    // `CreateContent` may still give it to another element.
    const auto found = std::ranges::find(cache, data, [](const auto& content) { return content->Data; });
    return found == cache.end() ? nullptr : *found;
}

void ScrollViewAdvanced::OnEnabled()
{
    // Checks do nothing while the list is inactive, so they are made up for here. It walks a copy
    // because a check can run view code that changes `items`.
    for (const Ref<ScrollItemViewAdvanced>& item : std::vector(items))
        if (item)
            item->Check();
}

}
