#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"

namespace tillwave
{

class MapObjectBase;

/// How a skin is paid for.
enum class CustomizeSelectType
{
    Free,
    Money2,
    Advert
};

/// Lets the player choose, and pay for, the skin of the level that an object is about to reach.
class MapObjectUpgradeController : public Lifetime
{
public:
    /// Calls `complete` once a skin is applied: at once when there is nothing to choose from.
    void TryCustomizeMapObject(MapObjectBase& mapObject, Action complete);

private:
    /// Resolves with the skin once it is paid for.
    Promise<int> GatherChoiceFromUser(MapObjectBase& mapObject);
};

namespace CustomizeExtension
{

/// Stores the skin and shows it as it looks at the object's next level.
void ApplySkin(MapObjectBase& mapObject, int skin);

bool ContainSkins(const MapObjectBase& mapObject);

}

}
