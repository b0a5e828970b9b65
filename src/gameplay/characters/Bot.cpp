/*
 * Ties a character to its navigation agent, which supplies the position and velocity that walking,
 * turning and arrival are judged by. `Init` must run first, as the other methods use the agent
 * unchecked.
 */
#include "gameplay/characters/Bot.h"

#include "engine/base/Time.h"
#include "engine/navigation/NavAgent.h"
#include "gameplay/characters/BotComponentCustomer.h"

namespace tillwave
{

namespace
{

const RegisterComponents<Bot> registered;

}

void Bot::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    agent = Get<NavAgent>();
    agent->Warp(Position());
    CharacterBase::Init(data, owner);
}

bool Bot::IsReachedDestination() const
{
    if (agent->IsPathPending() || agent->RemainingDistance() > agent->StoppingDistance())
        return false;
    // Being near is not enough: a bot within the stopping distance that still has a path and some
    // velocity counts as moving.
    return !agent->HasPath() || agent->Velocity() == Vec3(0);
}

Vec2 Bot::MoveDirection() const
{
    return {agent->Velocity().x, agent->Velocity().z};
}

void Bot::TurnTowards(Vec3 direction)
{
    // Height is dropped so the bot stays upright. A purely vertical or zero direction leaves
    // nothing to look along and is ignored.
    direction.y = 0;
    if (Normalized(direction) != Vec3(0))
        GetObject().SetRotation(Mix(GetObject().Rotation(), LookRotation(direction), RotationSmoothTime()));
}

void Bot::Move()
{
    const bool moving = IsMoving();
    AnimateWalk(moving, Time::Delta());
    if (moving)
        TurnTowards(agent->Velocity());
}

void Bot::OnSpeedChanged()
{
    agent->SetSpeed(Speed() * CurrentSpeedMultiplier());
}

bool Bot::ComplainsOfClimate() const
{
    return !Get<BotComponentCustomer>();
}

}
