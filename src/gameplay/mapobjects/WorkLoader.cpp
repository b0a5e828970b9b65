/*
 * Fills a chore's gauge by frame time and records who began it, which decides whether the player's
 * leaving empties it.
 */
#include "gameplay/mapobjects/WorkLoader.h"

#include "engine/animation/Animator.h"
#include "engine/base/Time.h"
#include "foundation/Util.h"

#include <utility>

namespace tillwave
{

void Codec<WorkLoader>::Read(const Json& json, WorkLoader& loader)
{
    ReadJson(json, loader.View);
}

void WorkLoader::Show()
{
    Util::SetActive(View, true);
    SetProgress(progress);
}

void WorkLoader::Clear()
{
    progress = 0;
    byPlayer = false;
    byStaff = false;
    Util::SetActive(View, false);
}

void WorkLoader::WorkAsPlayer()
{
    if (progress == 0 && !byStaff)
        byPlayer = true;
    if (byPlayer)
        SetProgress(progress + Time::Delta());
}

void WorkLoader::PlayerLeft()
{
    if (std::exchange(byPlayer, false))
        Reset();
}

void WorkLoader::WorkAsStaff()
{
    // Staff claim only a chore that the player hasn't claimed. If the player did 0.4 and staff add
    // 0.2, it stays the player's, and PlayerLeft() drops all 0.6.
    byStaff = byStaff || !byPlayer;
    SetProgress(progress + Time::Delta());
}

void WorkLoader::SetProgress(float value)
{
    progress = Clamp01(value);
    if (View)
        View->SetFloat("load", progress);
}

}
