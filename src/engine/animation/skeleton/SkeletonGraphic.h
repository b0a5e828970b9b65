#pragma once

#include "engine/animation/skeleton/SkeletonData.h"
#include "engine/async/Signal.h"
#include "engine/render/Drawable.h"

namespace tillwave
{

/// Plays one animation at a time on a skeleton, and draws it around its object.
class SkeletonView : public Drawable
{
public:
    static void Describe(Fields<SkeletonView>& fields);

    /// Null for a view that was given none; it then shows nothing.
    const Asset<SkeletonData>& Data() const { return data; }

    /// Cross-fades from the present pose. `onComplete` runs at the first end, unless another animation has taken over.
    void SetAnimation(const std::string& name, bool loop, float mixDuration = 0, Action onComplete = {});

    /// Goes to a share of the current animation's length.
    void Seek(float share);

    void SetTimeScale(float value) { timeScale = value; }

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    const Look& GetLook() const { return look; }
    void SetLook(const Look& value) { look = value; }

    /// Nothing when there is no such bone.
    std::optional<BonePose> PoseOf(std::string_view bone) const;

    /// Shows or hides the pictures on that bone, until the next `SetSkin`.
    void SetBoneVisible(const std::string& bone, bool visible);
    void SetSkin(SkeletonData::Skin value);

    /// Null when the slot is empty or hidden.
    const SkeletonData::Attachment* ShownIn(const SkeletonData::Slot& slot) const;

    void Draw(DrawList& list) override;

    /// A frozen skeleton is still drawn.
    bool Frozen = false;

    /// Whether time also passes for it while it is fully see-through.
    bool AnimatesUnseen = true;

protected:
    explicit SkeletonView(float unitsPerPixel) : unitsPerPixel(unitsPerPixel) {}

    void OnCreated() override;

private:
    struct Track
    {
        const SkeletonData::Animation* Playing = nullptr;
        bool Loops = false;
        float Time = 0;
        Action OnComplete;

        std::vector<BonePose> MixedFrom;
        float MixDuration = 0;
        float MixTime = 0;
    };

    void OnLateUpdate() override;
    std::vector<BonePose> Pose() const;

    Asset<SkeletonData> data;
    std::string startingAnimation;
    float unitsPerPixel;
    float timeScale = 1;
    Color color;
    Look look;

    Track track;
    SkeletonData::Skin skin;
    std::vector<std::string> hiddenBones;
};

/// A skeleton in the world, where a hundred of its pixels are one unit.
class SkeletonAnimation final : public SkeletonView
{
public:
    SkeletonAnimation() : SkeletonView(0.01f) {}
};

/// A skeleton on a canvas.
class SkeletonGraphic final : public SkeletonView
{
public:
    SkeletonGraphic() : SkeletonView(1) {}
};

}
