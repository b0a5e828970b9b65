/*
 * Drives a skeleton through one shared promise: a one-shot play gets a pending promise that the
 * skeleton's end callback resolves, while a loop or a refused play returns one already resolved.
 * `Data()` is the common null check, so whatever passes `HasAnimation`, `HasBone` or `HasSkin` may
 * use `skeleton` directly. Skins are gathered by key first and reach the skeleton only when
 * `UpdateSkin` merges them. The two final classes differ in how they find their skeleton and in
 * what they do without one.
 */
#include "foundation/animation/SpineAnimationController.h"

#include "engine/animation/skeleton/SkeletonGraphic.h"
#include "foundation/MathUtils.h"

#include <stdexcept>
#include <utility>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

const RegisterComponents<SpineSkeletonAnimationController, SpineSkeletonGraphicAnimationController> registered;

}

void SpineAnimationController::Describe(Fields<SpineAnimationController>& fields)
{
    fields.Add("animator", &SpineAnimationController::skeleton);
    fields.Add("mixDuration", &SpineAnimationController::mixDuration);
}

const SkeletonData* SpineAnimationController::Data() const
{
    return skeleton ? skeleton->Data().get() : nullptr;
}

Promise<> SpineAnimationController::Play(const AnimationData& animation, bool loop)
{
    // Only a play that is still pending is shared. A loop's promise is resolved from the start, so
    // asking again for the same loop starts it anew.
    if (current == animation && playPromise && playPromise->IsPending())
        return *playPromise;

    ResolvePlay();
    // This is the answer for loops and for plays that cannot start; `Start` replaces it for a
    // one-shot.
    playPromise = Promise<>::Resolved();
    // A loop may start on an inactive object, but a one-shot may not: its caller gets the resolved
    // promise and goes on at once.
    const bool canRun = !IsBeingDestroyed() && (loop || GetObject().IsActiveInHierarchy());
    if (canRun)
        SetCurrent(animation);
    if (canRun && HasAnimation(animation))
        Start(animation, loop);
    else
        current.reset();
    return *playPromise;
}

void SpineAnimationController::Start(const AnimationData& animation, bool loop)
{
    Action onEnd;
    if (!loop)
    {
        playPromise = Promise<>();
        // The lambda saves both flags as it is created, so it must be built before they are
        // changed below; otherwise the end would restore the forced values.
        onEnd = Owner(this).Bind([this, ended = *playPromise, wasRunning = IsRunning(), wasUnseen = PlayOnInvisible()] {
            SetRunning(wasRunning);
            SetPlayOnInvisible(wasUnseen);
            // A promise that is no longer pending belongs to a play that was replaced, and
            // `current` then names the newer animation and must stay. The test has to come before
            // `Resolve`.
            if (ended.IsPending())
                current.reset();
            ended.Resolve();
        });
        SetPlayOnInvisible(true);
    }
    SetRunning(true);
    lastPlaying = animation;
    skeleton->SetAnimation(animation.Name, loop, mixDuration, std::move(onEnd));
}

bool SpineAnimationController::HasAnimation(const AnimationData& animation) const
{
    return Data() && Data()->Animations.contains(animation.Name);
}

std::vector<std::string> SpineAnimationController::GetAnimations() const
{
    std::vector<std::string> names;
    if (Data())
        for (const auto& [name, animation] : Data()->Animations)
            names.push_back(name);
    return names;
}

bool SpineAnimationController::IsRunning() const
{
    return skeleton && !skeleton->Frozen;
}

void SpineAnimationController::SetRunning(bool running)
{
    if (skeleton)
        skeleton->Frozen = !running;
}

bool SpineAnimationController::PlayOnInvisible() const
{
    return skeleton && skeleton->AnimatesUnseen;
}

void SpineAnimationController::SetPlayOnInvisible(bool value)
{
    if (skeleton)
        skeleton->AnimatesUnseen = value;
}

void SpineAnimationController::GoToTime(float time)
{
    if (skeleton)
        skeleton->Seek(time);
}

void SpineAnimationController::StopOnTime(float time)
{
    GoToTime(time);
    Pause();
}

void SpineAnimationController::SetAlpha(float value)
{
    alpha = value;
    if (skeleton)
        ColorUtils::SetColor(*skeleton, {.A = value});
}

void SpineAnimationController::SetColor(Color color)
{
    if (skeleton)
        skeleton->SetColor(color);
}

void SpineAnimationController::Refuse(const AnimationData& parameter)
{
    throw std::logic_error(fmt::format("Not implemented: a skeleton has no parameter \"{}\"", parameter.Name));
}

bool SpineAnimationController::HasBone(const std::string& boneName) const
{
    return Data() && Data()->FindBone(boneName);
}

Vec2 SpineAnimationController::GetBoneLocalPosition(const std::string& boneName) const
{
    // `HasBone` also proves that there is a skeleton. An unknown bone gives the zero vector, the
    // same as a bone at its parent's origin.
    return HasBone(boneName) ? skeleton->PoseOf(boneName)->Position : Vec2(0);
}

void SpineAnimationController::SetChildVisible(const std::string& boneName, bool visible)
{
    if (HasBone(boneName))
        skeleton->SetBoneVisible(boneName, visible);
}

// The pattern is a plain prefix without wildcards: "arm" matches "arm_left" and "armor" but not
// "left_arm", and an empty pattern matches every bone.
void SpineAnimationController::SetChildVisibleByPattern(const std::string& pattern, bool visible)
{
    if (Data())
        for (const SkeletonData::Bone& bone : Data()->Bones)
            if (bone.Name.starts_with(pattern))
                skeleton->SetBoneVisible(bone.Name, visible);
}

bool SpineAnimationController::HasSkin(const std::string& skinName) const
{
    return Data() && Data()->Skins.contains(skinName);
}

void SpineAnimationController::AddSkin(const std::string& skinName, const std::string& customName)
{
    // The key is what `RemoveSkin` expects: a skin "hat_red" added as "hat" is removed by "hat".
    // To swap it, remove the key first, since a taken key is not overwritten.
    const std::string& key = customName.empty() ? skinName : customName;
    if (HasSkin(skinName) && !currentSkins.contains(key))
        currentSkins[key] = skinName;
}

void SpineAnimationController::UpdateSkin()
{
    if (!Data())
        return;
    SkeletonData::Skin combined;
    // Where two skins fill the same slot, the one later in the map's order wins. With no skins
    // gathered an empty skin is set, which is how `ClearSkin` takes effect.
    for (const auto& [key, skinName] : currentSkins)
        for (const auto& [slot, attachment] : Data()->Skins.ValueOr(skinName))
            combined[slot] = attachment;
    skeleton->SetSkin(std::move(combined));
}

void SpineSkeletonAnimationController::Init(SkeletonAnimation& driven)
{
    skeleton = driven;
}

void SpineSkeletonAnimationController::OnCreated()
{
    if (!skeleton)
        skeleton = GetInChildren<SkeletonAnimation>();
}

void SpineSkeletonAnimationController::AddSkin(const std::string& skinName, const std::string& customName)
{
    // The test of `Data()` keeps a missing skeleton from being reported as a missing skin, and
    // `skeleton->Name()` from being reached through null.
    if (Data() && !HasSkin(skinName))
        Log::Error(fmt::format("skin '{}' not found in {}", skinName, skeleton->Name()));
    SpineAnimationController::AddSkin(skinName, customName);
}

SpineSkeletonGraphicAnimationController::SpineSkeletonGraphicAnimationController(SkeletonGraphic& driven)
{
    Init(driven);
}

void SpineSkeletonGraphicAnimationController::OnCreated()
{
    if (!skeleton)
        skeleton = GetInChildren<SkeletonGraphic>();
}

void SpineSkeletonGraphicAnimationController::Init(const Ref<SkeletonGraphic>& driven)
{
    // A null argument leaves the present skeleton in place.
    if (driven)
        skeleton = driven;
    else
        Log::Warning("[SpineSkeletonGraphicAnimationController] Init() skeletonGraphic is null");
}

Promise<> SpineSkeletonGraphicAnimationController::Play(const AnimationData& animation, bool loop)
{
    // Without a skeleton the base would return a resolved promise; here the caller can tell that
    // nothing was played.
    return skeleton ? SpineAnimationController::Play(animation, loop) : Promise<>::Rejected();
}

void SpineSkeletonGraphicAnimationController::SetColor(Color color)
{
    SpineAnimationController::SetColor(color);
    // The base colours the skeleton but leaves `alpha` as it was, so the stored value is brought
    // in line here.
    if (skeleton)
        alpha = color.A;
}

}
