#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"
#include "ui/items/IItemDropAnimated.h"

#include <memory>
#include <optional>

namespace tillwave
{

class HUDController;
class Image;
struct Item;
struct ItemCount;
struct ServerDrop;

/// Flies rewards across the HUD to its money panel. A reward is already in the inventory; its count is withheld while
/// it flies, so that the counter rises when it lands. Points are world positions on the canvas, and a zero start is
/// the middle of the screen. With `needUp` a drop pops out before it flies.
class DropController : public Lifetime
{
public:
    struct FlightOptions
    {
        bool NeedUp = false;
        bool NeedRandTime = true;

        /// How far from the start the main arc may begin, when there is no pop-up.
        float SpawnRandom = 0;

        /// Of the main arc; 0 counts as 1.
        float Speed = 1;
        std::optional<Vec3> ControlPoint;
        std::optional<float> UpTime;
    };

    explicit DropController(HUDController& hud);
    ~DropController();

    void DropItems(const std::vector<ServerDrop>& drops, Vec3 from = Vec3(0), bool needUp = true);
    void DropItems(const std::vector<ItemCount>& counts, Vec3 from = Vec3(0), bool needUp = true);
    void DropItem(const ItemCount& count, Vec3 from = Vec3(0), bool needUp = true, bool bonus = false);
    void DropItem(const ItemCount& count, Vec3 from, Vec3 to, bool needUp, bool bonus = false);

    /// The item's bare icon instead of the icon with its count.
    void DropItemIcon(const ItemCount& count, Vec3 from, Vec3 to, bool needUp);
    void DropItemsWithTransform(const ItemCount& count, Object& icon, Vec3 from, bool needUp);

    // These withhold nothing. What flies is destroyed when it lands.
    Tween DropFakeItems(const Ref<Image>& image, Vec3 from, Vec3 to, bool needUp);
    Promise<> DropClip(Object& clip, Vec3 from, Vec3 to, bool needUp);

    /// Moves a child of the top layer between two points in that layer's space.
    Tween Fly(Object& icon, Vec3 from, Vec3 to, const FlightOptions& options);

    Ref<IItemDropAnimated> GetTargetObj(const Item* item) const;
    Vec3 GetTargetPosition(const Item* item) const;
    int GetDroppedItemsCount(const Item* item) const;

    void DropText(const std::string& text);

    /// Ends every flight without handing its count back: the player's state is about to be rebuilt.
    void Free();

private:
    struct Flight;

    Object& TopLayer() const;
    Vec3 StartInLayer(Vec3 from) const;
    Tween FlyAndDestroy(Object& icon, Vec3 from, Vec3 to, bool needUp);
    void FlyCount(const ItemCount& count, Object& icon, Vec3 from, Vec3 to, bool needUp);
    void Finish(const std::shared_ptr<Flight>& flight, bool landed);

    Ref<HUDController> hud;
    std::vector<std::shared_ptr<Flight>> floatingItems;
};

/// A landing target that squashes when it is hit.
class SimpleItemDropAnimated : public Component, public IItemDropAnimated
{
public:
    void OnItemDropArrival() override;
    Vec3 GetPositionGlobal() const override { return Position(); }

private:
    void OnCreated() override { baseScale = GetObject().LocalScale(); }

    Vec3 baseScale{1};
    Tween squash;
};

}
