/*
 * Fills a container with one copy of a template per list item and passes each new view to a
 * subclass hook, then to a signal. Init drops the views of the previous call, builds the new ones
 * in item order and finishes with OnInited. The signal fires while the views are being built, so a
 * listener has to be subscribed before Init to hear of them.
 */
#pragma once

#include "engine/canvas/Button.h"
#include "engine/canvas/Label.h"
#include "engine/scene/Template.h"
#include "foundation/Util.h"
#include "service/serverobjects/ItemCount.h"
#include "ui/items/ItemCountView.h"

namespace tillwave
{

/// Shows a list as one copy of a template for each item.
template <class TItem, class TView>
class AbstractItemListWidget : public Component
{
public:
    using ItemClick = std::function<void(Object& view, const TItem&)>;

    Signal<TView&> InstanceCreated;

    static void Describe(Fields<AbstractItemListWidget>& fields)
    {
        fields.Add("content", &AbstractItemListWidget::content);
        fields.Add("caption", &AbstractItemListWidget::caption);
        fields.Add("itemPrefab", &AbstractItemListWidget::itemPrefab);
    }

    void Init(std::string title, const std::vector<TItem>& items, const ItemClick& onItemClick = {})
    {
        caption->SetText(std::move(title));
        Init(items, onItemClick);
    }

    /// Replaces the views. They become buttons only when there is an `onItemClick`.
    void Init(const std::vector<TItem>& items, const ItemClick& onItemClick = {})
    {
        // The exchange empties `views` first, so the loop walks a detached list and AddView starts
        // from an empty one.
        for (const Ref<TView>& view : std::exchange(views, {}))
            if (view)
                view->GetObject().DestroyNow();
        for (const TItem& item : items)
            AddView(item, onItemClick);
        OnInited();
    }

    /// Makes `action` the only listener of `InstanceCreated`.
    void SubscribeInstance(Owner owner, std::function<void(TView&)> action)
    {
        SubscribeClear();
        InstanceCreated.Add(std::move(owner), std::move(action));
    }

    void SubscribeClear() { InstanceCreated.Clear(); }

    const std::vector<Ref<TView>>& Views() const { return views; }
    // Without a `content`, the views become children of the widget's own object.
    Object& GetContent() const { return content ? *content : GetObject(); }

protected:
    virtual void OnViewCreate(TView& view, const TItem& item) = 0;
    virtual void OnInited() {}

private:
    void AddView(const TItem& item, const ItemClick& onItemClick)
    {
        Object& object = itemPrefab->Instantiate(&GetContent());
        // The template's object must carry a TView, because the result is dereferenced at once.
        const Ref<TView> view = object.Get<TView>();
        // The subclass fills the view before listeners get it, and at that moment Views() does not
        // contain it yet.
        OnViewCreate(*view, item);
        InstanceCreated.Emit(*view);
        views.push_back(view);
        // The item and the callback are captured by copy, so clicks work after the caller's vector
        // is gone.
        if (onItemClick)
            object.GetOrAdd<Button>().Clicked.Add(object, [&object, item, onItemClick] { onItemClick(object, item); });
    }

    Ref<Object> content;
    Ref<Label> caption;
    Asset<Template> itemPrefab;
    std::vector<Ref<TView>> views;
};

class ItemCountList : public AbstractItemListWidget<ItemCount, ItemCountView>
{
    void OnViewCreate(ItemCountView& view, const ItemCount& itemCount) override { view.SetItemCount(itemCount); }
};

}
