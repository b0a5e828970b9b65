#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"
#include "gameplay/map/UserProgress.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class LocationProgressPanel;
class Sprite;

struct ShopLocation
{
    int Id = 0;
    std::string Name; ///< A text key.
    Asset<Sprite> Icon;
    Asset<Sprite> Banner;

    static void Describe(Fields<ShopLocation>& fields);
};

/// Lists the locations and keeps the progress through them that is stored on the device.
class ShopConfig : public Component
{
public:
    static void Describe(Fields<ShopConfig>& fields);

    /// Null for a location that is not listed.
    const ShopLocation* GetLocationDescription(int id) const;

    /// The highest listed id but the foyer's: the shop that is announced as coming soon.
    int MaxLocation() const;

    /// The last shop that can be played, the one before the shop announced.
    int LastShop() const { return MaxLocation() - 1; }

    void InitProgressPanel(int id, LocationProgressPanel& panel) const;

    int CurrentLocation();
    void SetCurrentLocation(int id);

    bool AvailableStore(int id);
    void OpenStore(int id);

    /// The passive income since the last visit.
    int GetLocationIncome(int id);
    void SetLocationVisit(int id);

    /// Whether the foyer has paid its bonus for the door to location `id` in a game that marked it on the device. The
    /// desk at that door now keeps its bonus in the profile.
    bool IsBonusAdded(int id) const;

    /// Forgets the progress and the bonuses, for an account that is deleted.
    void ClearProgress();

private:
    UserProgress& Progress();
    void Save();

    // Authored
    std::vector<ShopLocation> locations;

    std::optional<UserProgress> progress;
};

}
