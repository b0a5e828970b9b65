/*
 * Reads a skeleton from JSON, checks it, and works out where a bone is at a given time of an
 * animation. The check runs after reading, so the sampling methods can do without tests of their
 * own. Poses are relative to the parent bone, and joining them is left to the caller.
 */
#include "engine/animation/skeleton/SkeletonData.h"

#include <algorithm>

namespace tillwave
{
namespace
{

void CheckBones(const SkeletonData& data)
{
    const auto require = [&](const std::string& bone, std::size_t before) {
        // A missing bone counts as `before`, so one test rejects both unknown names and bones that
        // come too late, including a bone that names itself as parent.
        if (data.FindBone(bone).value_or(before) >= before)
            throw JsonError("there is no earlier bone \"" + bone + "\"");
    };
    // With parents ahead of their children, one pass over Bones can place each bone on a finished
    // parent.
    for (std::size_t i = 0; i < data.Bones.size(); ++i)
        if (!data.Bones[i].Parent.empty())
            require(data.Bones[i].Parent, i);
    for (const SkeletonData::Slot& slot : data.Slots)
        require(slot.Bone, data.Bones.size());
    for (const auto& [name, animation] : data.Animations)
        for (const auto& [bone, keys] : animation)
        {
            require(bone, data.Bones.size());
            // LengthOf takes the last key without looking, and PoseAt searches by time, so the
            // keys must be present and sorted.
            if (keys.empty() || !std::ranges::is_sorted(keys, {}, &SkeletonData::Key::Time))
                throw JsonError("\"" + bone + "\" needs keys in the order of time", "animations." + name);
        }
}

}

void BonePose::Describe(Fields<BonePose>& fields)
{
    fields.Add("position", &BonePose::Position);
    fields.Add("angle", &BonePose::Angle);
    fields.Add("scale", &BonePose::Scale);
}

BonePose Mix(const BonePose& from, const BonePose& to, float t)
{
    // Angles mix as plain numbers, not the short way round: halfway from 350 to 10 is 180.
    return {Mix(from.Position, to.Position, t), Mix(from.Angle, to.Angle, t), Mix(from.Scale, to.Scale, t)};
}

void SkeletonData::Bone::Describe(Fields<Bone>& fields)
{
    fields.Inherit<BonePose>();
    fields.Add("name", &Bone::Name);
    fields.Add("parent", &Bone::Parent);
}

void SkeletonData::Slot::Describe(Fields<Slot>& fields)
{
    fields.Add("name", &Slot::Name);
    fields.Add("bone", &Slot::Bone);
    fields.Add("color", &Slot::Tint);
}

void SkeletonData::Attachment::Describe(Fields<Attachment>& fields)
{
    fields.Add("sprite", &Attachment::Picture);
    fields.Add("center", &Attachment::Center);
    fields.Add("size", &Attachment::Size);
}

void SkeletonData::Key::Describe(Fields<Key>& fields)
{
    fields.Inherit<BonePose>();
    fields.Add("time", &Key::Time);
    fields.Add("ease", &Key::Curve);
}

void SkeletonData::Describe(Fields<SkeletonData>& fields)
{
    fields.Add("bones", &SkeletonData::Bones);
    fields.Add("slots", &SkeletonData::Slots);
    fields.Add("skins", &SkeletonData::Skins);
    fields.Add("animations", &SkeletonData::Animations);
    fields.AfterRead(CheckBones);
}

Asset<SkeletonData> SkeletonData::Load(const std::string& key)
{
    const std::string file = key + ".json";
    return Content::Find(file) ? std::make_shared<SkeletonData>(Content::ReadRecord<SkeletonData>(file)) : nullptr;
}

std::optional<std::size_t> SkeletonData::FindBone(std::string_view name) const
{
    const auto found = std::ranges::find(Bones, name, &Bone::Name);
    return found == Bones.end() ? std::nullopt : std::optional<std::size_t>(found - Bones.begin());
}

float SkeletonData::LengthOf(const Animation& animation)
{
    float length = 0;
    for (const auto& [bone, keys] : animation)
        length = std::max(length, keys.back().Time);
    return length;
}

BonePose SkeletonData::PoseAt(const Bone& bone, const Animation& animation, float time)
{
    // A bone that the animation leaves out stays in its setup pose.
    const std::vector<Key>* keys = animation.Find(bone.Name);
    if (!keys)
        return bone;

    const auto next = std::ranges::upper_bound(*keys, time, {}, &Key::Time);
    // Outside the keys both ends are the same key, so the first or last pose holds.
    const Key& from = next == keys->begin() ? *next : next[-1];
    const Key& to = next == keys->end() ? from : *next;
    const float t = Eased(to.Curve, InverseLerp(from.Time, to.Time, time));
    const BonePose offset = Mix(BonePose(from), BonePose(to), t);
    // Position and angle add to the setup pose, while scale multiplies it. With a setup angle of
    // 30 and keys of 0 at 0 s and 20 at 1 s, the default curve gives 30 + 10 = 40 at 0.5 s.
    return {bone.Position + offset.Position, bone.Angle + offset.Angle, bone.Scale * offset.Scale};
}

}
