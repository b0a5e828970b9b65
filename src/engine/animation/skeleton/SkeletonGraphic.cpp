/*
 * Plays one animation of a skeleton at a time and draws its pictures. SetAnimation starts a track,
 * OnLateUpdate moves its clock, and Draw works out the pose from that clock, chains the bones into
 * matrices and adds a quad for each slot that has a picture. The pose is worked out anew on each
 * request, so a change of time shows at the next Draw.
 */
#include "engine/animation/skeleton/SkeletonGraphic.h"

#include "engine/base/Time.h"

#include <algorithm>
#include <utility>

namespace tillwave
{
namespace
{

const RegisterComponents<SkeletonAnimation, SkeletonGraphic> registered;

// The columns are the scaled x axis, the scaled y axis a quarter turn on, and the position. At
// angle 90 the axes are (0, 1) and (-1, 0).
glm::mat3 MatrixOf(const BonePose& pose)
{
    const Vec2 across(std::cos(glm::radians(pose.Angle)), std::sin(glm::radians(pose.Angle)));
    return {Vec3(across * pose.Scale.x, 0), Vec3(Vec2(-across.y, across.x) * pose.Scale.y, 0), Vec3(pose.Position, 1)};
}

}

void SkeletonView::Describe(Fields<SkeletonView>& fields)
{
    fields.Inherit<Drawable>();
    fields.Add("skeleton", &SkeletonView::data);
    fields.Add("animation", &SkeletonView::startingAnimation);
    fields.Add("timeScale", &SkeletonView::timeScale);
    fields.Add("color", &SkeletonView::color);
    fields.Add("look", &SkeletonView::look);
}

void SkeletonView::OnCreated()
{
    if (!track.Playing)
        SetAnimation(startingAnimation, true);
}

void SkeletonView::SetAnimation(const std::string& name, bool loop, float mixDuration, Action onComplete)
{
    // An unknown name leaves the present track running. Pose() runs before the assignment, so
    // MixedFrom holds the old look, even in the middle of a mix. A callback still waiting on the
    // old track is dropped uncalled.
    if (const SkeletonData::Animation* animation = data ? data->Animations.Find(name) : nullptr)
        track = {.Playing = animation,
                 .Loops = loop,
                 .OnComplete = std::move(onComplete),
                 .MixedFrom = Pose(),
                 .MixDuration = track.Playing ? mixDuration : 0};
}

void SkeletonView::Seek(float share)
{
    if (track.Playing)
        track.Time = share * SkeletonData::LengthOf(*track.Playing);
}

void SkeletonView::OnLateUpdate()
{
    if (!track.Playing || Frozen || (!AnimatesUnseen && color.A <= 0))
        return;

    const float elapsed = Time::Delta() * timeScale;
    track.MixTime += elapsed;
    track.Time += elapsed;

    const float length = SkeletonData::LengthOf(*track.Playing);
    if (track.Time < length)
        return;
    // A loop keeps the excess, so 2.3 s of 2 becomes 0.3; otherwise the time stays at the end.
    track.Time = track.Loops && length > 0 ? std::fmod(track.Time, length) : length;
    // Taken out before the call, so it runs once even in a loop, and it may itself start an
    // animation with a new callback.
    if (const Action complete = std::exchange(track.OnComplete, nullptr))
        complete();
}

std::vector<BonePose> SkeletonView::Pose() const
{
    std::vector<BonePose> poses;
    for (const SkeletonData::Bone& bone : data->Bones)
    {
        BonePose pose = track.Playing ? SkeletonData::PoseAt(bone, *track.Playing, track.Time) : BonePose(bone);
        // MixedFrom is in the order of Bones, so the count so far is this bone's index. At 0.05 of
        // 0.2 s the pose is a quarter of the way from the old look.
        if (track.MixTime < track.MixDuration)
            pose = Mix(track.MixedFrom[poses.size()], pose, track.MixTime / track.MixDuration);
        poses.push_back(pose);
    }
    return poses;
}

std::optional<BonePose> SkeletonView::PoseOf(std::string_view bone) const
{
    const std::optional<std::size_t> index = data ? data->FindBone(bone) : std::nullopt;
    return index ? std::optional(Pose()[*index]) : std::nullopt;
}

void SkeletonView::SetBoneVisible(const std::string& bone, bool visible)
{
    // Removing first keeps a name from being listed twice. Only slots on this very bone are
    // hidden, not those on its children.
    std::erase(hiddenBones, bone);
    if (!visible)
        hiddenBones.push_back(bone);
}

void SkeletonView::SetSkin(SkeletonData::Skin value)
{
    skin = std::move(value);
    // Shows all bones again, so hide them after setting the skin.
    hiddenBones.clear();
}

const SkeletonData::Attachment* SkeletonView::ShownIn(const SkeletonData::Slot& slot) const
{
    if (std::ranges::count(hiddenBones, slot.Bone) > 0)
        return nullptr;
    // The chosen skin wins even with an attachment that has no picture, which leaves the slot
    // blank.
    if (const SkeletonData::Attachment* chosen = skin.Find(slot.Name))
        return chosen;
    const SkeletonData::Skin* fallback = data->Skins.Find(SkeletonData::DEFAULT_SKIN);
    return fallback ? fallback->Find(slot.Name) : nullptr;
}

void SkeletonView::Draw(DrawList& list)
{
    if (!data)
        return;

    std::vector<glm::mat3> placed;
    for (const BonePose& pose : Pose())
    {
        const std::optional<std::size_t> parent = data->FindBone(data->Bones[placed.size()].Parent);
        // CheckBones puts parents first, so the parent's matrix is ready here. A bone without a
        // parent starts from the scale that turns pixels into units.
        placed.push_back((parent ? placed[*parent] : MatrixOf({.Scale = Vec2(unitsPerPixel)})) * MatrixOf(pose));
    }

    for (const SkeletonData::Slot& slot : data->Slots)
    {
        const SkeletonData::Attachment* shown = ShownIn(slot);
        if (!shown || !shown->Picture)
            continue;
        const Vec2 size = shown->Size.value_or(shown->Picture->Size());
        const glm::mat3& bone = placed[*data->FindBone(slot.Bone)];
        const auto corner = [&](Vec2 share) {
            return DrawVertex{bone * Vec3(shown->Center + (share - 0.5f) * size, 1), share, color * slot.Tint};
        };
        // Screen pixels for each pixel of the picture, leaving out the bone's own scale: 100
        // pixels a unit, 0.01 units a pixel and a 200 wide picture shown at 100 give 0.5.
        const float scale = list.PixelsPerUnit() * unitsPerPixel * size.x / shown->Picture->Size().x;
        list.AddQuad({corner({0, 0}), corner({0, 1}), corner({1, 1}), corner({1, 0})}, shown->Picture->RegionAt(scale),
                     look);
    }
}

}
