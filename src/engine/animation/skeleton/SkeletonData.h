#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Ease.h"
#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace tillwave
{

/// Where a bone is within its parent.
struct BonePose
{
    Vec2 Position{0};
    float Angle = 0;
    Vec2 Scale{1};

    using OnlyRead = void;
    static void Describe(Fields<BonePose>& fields);
};

BonePose Mix(const BonePose& from, const BonePose& to, float t);

/// A flat figure of pictures on bones, with its skins and animations. See docs/content.md.
struct SkeletonData
{
    struct Bone : BonePose
    {
        std::string Name;

        /// An earlier bone, or none.
        std::string Parent;

        static void Describe(Fields<Bone>& fields);
    };

    /// A place for a picture on a bone. Later slots are drawn over earlier ones.
    struct Slot
    {
        std::string Name;
        std::string Bone;
        Color Tint;

        using OnlyRead = void;
        static void Describe(Fields<Slot>& fields);
    };

    struct Attachment
    {
        Asset<Sprite> Picture;
        Vec2 Center{0};

        /// The picture's own when left out.
        std::optional<Vec2> Size;

        using OnlyRead = void;
        static void Describe(Fields<Attachment>& fields);
    };

    /// Attachments by the name of their slot.
    using Skin = OrderedMap<std::string, Attachment>;

    /// A bone's offset from its setup pose at some time, and the curve that leads there.
    struct Key : BonePose
    {
        float Time = 0;
        Ease Curve = Ease::InOutSine;

        static void Describe(Fields<Key>& fields);
    };

    /// Keys in the order of time, by the name of their bone.
    using Animation = OrderedMap<std::string, std::vector<Key>>;

    /// What fills the slots that the chosen skin leaves empty.
    static constexpr const char* DEFAULT_SKIN = "default";

    static Asset<SkeletonData> Load(const std::string& key);

    using OnlyRead = void;
    static void Describe(Fields<SkeletonData>& fields);

    std::optional<std::size_t> FindBone(std::string_view name) const;
    static float LengthOf(const Animation& animation);
    static BonePose PoseAt(const Bone& bone, const Animation& animation, float time);

    std::vector<Bone> Bones;
    std::vector<Slot> Slots;
    OrderedMap<std::string, Skin> Skins;
    OrderedMap<std::string, Animation> Animations;
};

}
