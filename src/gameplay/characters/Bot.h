#pragma once

#include "gameplay/characters/CharacterBase.h"

namespace tillwave
{

class NavAgent;

/// A character that its navigation agent moves and a `BotComponentMover` directs; both are on its own object.
class Bot : public CharacterBase
{
public:
    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    NavAgent& NavigationAgent() const { return *agent; }

    bool IsReachedDestination() const;
    bool IsMoving() const override { return !IsReachedDestination(); }
    Vec2 MoveDirection() const override;

    /// Turns a little way towards that direction.
    void TurnTowards(Vec3 direction);

private:
    void Move() override;
    void OnSpeedChanged() override;
    bool ComplainsOfClimate() const override;

    Ref<NavAgent> agent;
};

}
