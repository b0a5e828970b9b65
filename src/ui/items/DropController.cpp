/*
 * Turns rewards into icons that fly over the HUD and keeps the inventory informed while they do. A
 * counted drop gets its picture in the top layer, is listed as a flight and reported to the
 * inventory, and only then starts to move. World points become layer points just before the tween
 * is built. The tween's kill callbacks clean up, whether it landed or was cut short: one destroys
 * the icon, the other releases the count. Membership in `floatingItems` decides whether a flight
 * still has a count to release.
 */
#include "ui/items/DropController.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "engine/base/Random.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/GameLogger.h"
#include "foundation/MathUtils.h"
#include "foundation/Utils.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "hud/ResourcePanel.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/static/Item.h"
#include "service/serverobjects/ServerItems.h"
#include "ui/controls/BasicButton.h"
#include "ui/items/IconPlacer.h"
#include "ui/items/ItemCountView.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<SimpleItemDropAnimated> registered;

constexpr float MIN_DROP_LAY_TIME = 0.1f;
constexpr float MAX_DROP_LAY_TIME = 0.2f;
constexpr float DROP_ITEM_UP_TIME = 0.4f;
constexpr float DROP_ITEM_TIME = 1;
// Spread to either side of a duration: a pop-up takes 0.3 to 0.5 and the main arc 0.9 to 1.1,
// before the speed divides it.
constexpr float TIME_SPREAD = 0.1f;

Vec3 RandomOffset(Vec2 min, Vec2 max)
{
    return Vec3{Random::Range(min.x, max.x), Random::Range(min.y, max.y), 0};
}

// The curve starts at `from` and ends at `to`; `control` only bends it and is not passed through.
// The points are copied into the callback, which runs long after this call has returned.
Tween Arc(Object& icon, Vec3 from, Vec3 control, Vec3 to, float duration)
{
    return {icon, duration, [=, &icon](float t) { icon.SetLocalPosition(MathUtils::Bezier2(from, control, to, t)); }};
}

void LogDrop(const ItemCount& count)
{
    const std::string name = count.Item() ? count.Item()->Name() : "";
    GameLogger::Debug(fmt::format("[DropController] Dropped {}; count = {}", name, count.Count));
}

}

// Shared by the list and the kill callback, so it outlives its removal from the list.
struct DropController::Flight
{
    ItemCount Count;
    Ref<Object> Icon;

    /// The inventory that withholds the count; a reload makes another.
    Ref<UserItems> Inventory;
    Tween Motion;
};

DropController::DropController(HUDController& hud) : hud(hud) {}

DropController::~DropController() = default;

void DropController::DropItems(const std::vector<ServerDrop>& drops, Vec3 from, bool needUp)
{
    for (const ServerDrop& drop : drops)
        DropItems(drop.Items, from, needUp);
}

void DropController::DropItems(const std::vector<ItemCount>& counts, Vec3 from, bool needUp)
{
    for (const ItemCount& count : counts)
        DropItem(count, from, needUp);
}

void DropController::DropItem(const ItemCount& count, Vec3 from, bool needUp, bool bonus)
{
    DropItem(count, from, GetTargetPosition(count.Item()), needUp, bonus);
}

void DropController::DropItem(const ItemCount& count, Vec3 from, Vec3 to, bool needUp, bool bonus)
{
    LogDrop(count);
    // Without a camera nothing flies and nothing is withheld, so the inventory is left as it is.
    if (!Game::MainCamera())
        return;
    const auto view = Game::BasePrefabs().DropItemCount->Instantiate<ItemCountViewWithName>(&TopLayer());
    view->SetItemCount(count);
    // `SetItemCount` has just written the item's name into this label, so the bonus text must come
    // after it. Drops that are no bonus show no name.
    if (bonus && view->ItemName())
        view->ItemName()->SetText(Utils::Localize("bonus"));
    else
        view->DisableItemName();
    FlyCount(count, view->GetObject(), from, to, needUp);
}

void DropController::DropItemIcon(const ItemCount& count, Vec3 from, Vec3 to, bool needUp)
{
    LogDrop(count);
    if (!Game::MainCamera())
        return;
    // The count is withheld only once the icon is there, since `FlyCount` runs in the callback.
    // The capture copies the count, because the caller's reference may have ended by then.
    IconPlacer::SpawnIcon(count.Item(), TopLayer()).Then(this, [=, this](const Ref<Image>& icon) {
        icon->TakesHits = false;
        FlyCount(count, icon->GetObject(), from, to, needUp);
    });
}

// Takes over the caller's object: it moves to the top layer and is destroyed when its flight ends.
void DropController::DropItemsWithTransform(const ItemCount& count, Object& icon, Vec3 from, bool needUp)
{
    LogDrop(count);
    icon.SetParent(&TopLayer());
    FlyCount(count, icon, from, GetTargetPosition(count.Item()), needUp);
}

Tween DropController::DropFakeItems(const Ref<Image>& image, Vec3 from, Vec3 to, bool needUp)
{
    return FlyAndDestroy(IconPlacer::SpawnIcon(image, TopLayer()).GetObject(), from, to, needUp);
}

Promise<> DropController::DropClip(Object& clip, Vec3 from, Vec3 to, bool needUp)
{
    clip.SetParent(&TopLayer());
    return FlyAndDestroy(clip, from, to, needUp).ToPromise();
}

// Builds one sequence: an optional pop-up with a short rest, then the main arc from wherever the
// first part left the icon. Explicit `UpTime` and `ControlPoint` replace the random ones.
Tween DropController::Fly(Object& icon, Vec3 from, Vec3 to, const FlightOptions& options)
{
    const auto around = [&](float time) {
        return options.NeedRandTime ? Random::Range(time - TIME_SPREAD, time + TIME_SPREAD) : time;
    };
    from.z = to.z = 0;
    icon.SetLocalPosition(from);
    const Tween flight = Tween::Sequence(icon);

    Vec3 takeOff = from;
    if (options.NeedUp)
    {
        // The icon comes to rest up to 200 to either side and up to 200 below its start. From (0,
        // 0) to (100, -100) the middle is (50, -50); an offset of (0, 200) bends the hop towards
        // (50, 150).
        takeOff += RandomOffset({-200, -200}, {200, 0});
        const Vec3 peak = (from + takeOff) / 2.f + RandomOffset({-100, 100}, {100, 300});
        const Tween popUp = Arc(icon, from, peak, takeOff, options.UpTime.value_or(around(DROP_ITEM_UP_TIME)));
        flight.Append(popUp.SetDelay(Random::Range(0.f, 0.2f)));
        flight.AppendInterval(Random::Range(MIN_DROP_LAY_TIME, MAX_DROP_LAY_TIME));
    }
    else if (options.SpawnRandom > 0)
        takeOff += RandomOffset(Vec2(-options.SpawnRandom), Vec2(options.SpawnRandom));

    // Between a tenth and a fifth of the screen's height, so 108 to 216 on a screen 1080 high. The
    // arc's control point is lifted that far above the middle.
    const float rise = static_cast<float>(Screen::Get().Height) / Random::Range(5.f, 10.f);
    const Vec3 control = options.ControlPoint.value_or((takeOff + to) / 2.f + UP * rise);
    // A speed of 2 halves the time. Zero is replaced because it would divide by zero.
    const float duration = around(DROP_ITEM_TIME) / (options.Speed == 0 ? 1 : options.Speed);
    flight.Append(Arc(icon, takeOff, control, to, duration).SetEase(Ease::InQuad));

    // Watches the content that was there at take-off. When it goes away the flight is killed,
    // which still runs the clean-up callbacks.
    return flight.OnUpdate([flight, content = hud->Content()] {
        if (!content)
            flight.Kill();
    });
}

// Clean-up hangs on the kill, not on completion, so an interrupted icon does not stay on the
// screen.
Tween DropController::FlyAndDestroy(Object& icon, Vec3 from, Vec3 to, bool needUp)
{
    return Fly(icon, StartInLayer(from), TopLayer().ToLocal(to), {.NeedUp = needUp}).OnKill(icon, [&icon] {
        icon.Destroy();
    });
}

void DropController::FlyCount(const ItemCount& count, Object& icon, Vec3 from, Vec3 to, bool needUp)
{
    const auto flight = std::make_shared<Flight>(Flight{count, icon, Game::User().Items()});
    // Listed before the motion exists, so `Finish` finds it however soon the motion ends.
    floatingItems.push_back(flight);
    flight->Inventory->OnDropStart(count);
    flight->Motion = FlyAndDestroy(icon, from, to, needUp);
    flight->Motion.OnKill(this, [this, flight] { Finish(flight, flight->Motion.IsComplete()); });
}

void DropController::Finish(const std::shared_ptr<Flight>& flight, bool landed)
{
    // Nothing erased means `Free` has already taken this flight, and its count must not be
    // released.
    if (std::erase(floatingItems, flight) == 0)
        return;
    // The count is released even when the flight was cut short; only the arrival effect depends on
    // landing. The inventory may have been replaced meanwhile, which leaves this reference empty.
    if (flight->Inventory)
        flight->Inventory->OnDropFinish(flight->Count);
    if (const Ref<IItemDropAnimated> target = GetTargetObj(flight->Count.Item()); target && landed)
        target->OnItemDropArrival();
}

void DropController::Free()
{
    // The list is emptied before the first kill. Each kill calls `Finish`, which then finds
    // nothing to erase and returns, and the loop runs over a list that no one changes.
    for (const std::shared_ptr<Flight>& flight : std::exchange(floatingItems, {}))
    {
        flight->Motion.Kill();
        if (const Ref<IItemDropAnimated> target = GetTargetObj(nullptr); target && flight->Icon)
            target->OnItemDropArrival();
    }
}

// The item plays no part: every drop heads for the same panel. Empty while the HUD has no content.
Ref<IItemDropAnimated> DropController::GetTargetObj(const Item*) const
{
    if (!hud || !hud->Content())
        return nullptr;
    return hud->Content()->Money1Panel;
}

Vec3 DropController::GetTargetPosition(const Item* item) const
{
    const Ref<IItemDropAnimated> target = GetTargetObj(item);
    return target ? target->GetPositionGlobal() : Vec3(0);
}

// Sums what is in the air for one item: flights of 5 and 3 give 8. Items are compared by address.
int DropController::GetDroppedItemsCount(const Item* item) const
{
    int total = 0;
    for (const std::shared_ptr<Flight>& flight : floatingItems)
        total += flight->Count.Item() == item ? flight->Count.Count : 0;
    return total;
}

void DropController::DropText(const std::string& text)
{
    Utils::ShowFloatingText(hud->Content()->GetObject(), text);
}

Object& DropController::TopLayer() const
{
    return hud->HudTopLayer();
}

Vec3 DropController::StartInLayer(Vec3 from) const
{
    const Ref<Canvas> canvas = Canvas::RootOf(TopLayer());
    return TopLayer().ToLocal(from == Vec3(0) && canvas ? canvas->Position() : from);
}

void SimpleItemDropAnimated::OnItemDropArrival()
{
    // Starts from the scale recorded at creation, so a hit in the middle of a squash does not take
    // the squashed size for the normal one.
    squash.Replace(Squash(GetObject(), baseScale));
}

}
