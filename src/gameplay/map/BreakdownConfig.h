#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace tillwave
{

class Sprite;

struct BreakdownLocation
{
    int Id = 0;
    std::string Title;       ///< A text key.
    std::string Description; ///< A text key.
    Asset<Sprite> Icon;
    Vec3 LocalsScale{1};
    Asset<Sprite> Pattern;
    float TiledPixelPerUnitMultiplier = 1;

    static void Describe(Fields<BreakdownLocation>& fields);
};

/// What each location's window says when one of its machines breaks down for the first time.
class BreakdownConfig : public Component
{
public:
    static void Describe(Fields<BreakdownConfig>& fields);

    /// Null for a location that is not listed.
    const BreakdownLocation* TryGetBreakdown(int id) const;

private:
    // Authored
    std::vector<BreakdownLocation> breakdowns;
};

}
