#pragma once

#include "gameplay/mapobjects/MapObjectBase.h"
#include "gameplay/mapobjects/TimeDelayChecker.h"

#include <optional>

namespace tillwave
{

class CopterSkin;
class MapObjectSlot;
class MapObjectStorage;

/// The copter that keeps the storages filled. It flies while one has room, and drops goods between the events
/// "WorkStart" and "WorkEnd" of its flight, which is the state "on" of the animator on its object.
class MapObjectDelivery : public MapObjectBase
{
public:
    static void Describe(Fields<MapObjectDelivery>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    /// Seconds before the first flight, and from each work start to the next flight divided by the skin's factor. The
    /// flight, the state "on", must be shorter than the fastest skin's wait, so that this wait alone sets the pace and
    /// a skin's factor is the number of flights it makes for one of the plain skin.
    static constexpr float START_DELAY = 2;

    bool IsWorking() const { return isWorking; }
    bool IsSomeEmptyStorage() const;

private:
    void OnUpdate() override;
    void OnAnimationEvent(const std::string& name) override;

    void Drop();

    // Authored
    Ref<MapObjectSlot> slot; ///< Where goods leave the copter.
    Ref<CopterSkin> copterModel;

    TimeDelayChecker onDelayChecker{START_DELAY}; ///< The wait before the next flight takes off.
    TimeDelayChecker workDelayChecker{0.1f};      ///< Between two goods dropped during a flight's work.
    std::vector<Ref<MapObjectStorage>> storages;
    std::optional<Promise<>> flight;
    bool isWorking = false;
};

}
