#pragma once

#include "engine/base/OrderedMap.h"
#include "foundation/animation/AbstractAnimationController.h"

namespace tillwave
{

class SkeletonAnimation;
class SkeletonGraphic;
class SkeletonView;
struct SkeletonData;

/// Plays the animations of a skeleton. Asking again for one that has not ended waits for the same end.
class SpineAnimationController : public AbstractAnimationController
{
public:
    static void Describe(Fields<SpineAnimationController>& fields);

    Promise<> Play(const AnimationData& animation, bool loop = false) override;
    bool HasAnimation(const AnimationData& animation) const override;
    std::vector<std::string> GetAnimations() const override;

    bool IsRunning() const override;
    void SetRunning(bool running) override;
    bool PlayOnInvisible() const override;
    void SetPlayOnInvisible(bool value) override;
    void GoToTime(float time) override;
    void StopOnTime(float time) override;

    void SetAlpha(float value) override;
    void SetColor(Color color) override;

    // A skeleton has no parameters: these throw `std::logic_error`.
    void SetTrigger(const AnimationData& trigger) override { Refuse(trigger); }
    void SetInteger(const AnimationData& name, int) override { Refuse(name); }
    void SetFloat(const AnimationData& name, float) override { Refuse(name); }
    void SetBoolean(const AnimationData& name, bool) override { Refuse(name); }

    bool HasBone(const std::string& boneName) const override;
    Vec2 GetBoneLocalPosition(const std::string& boneName) const override;
    void SetChildVisible(const std::string& boneName, bool visible) override;
    void SetChildVisibleByPattern(const std::string& pattern, bool visible) override;

    bool HasSkin(const std::string& skinName) const override;

    /// The first skin under a key stays.
    void AddSkin(const std::string& skinName, const std::string& customName = {}) override;
    void RemoveSkin(const std::string& key) override { currentSkins.erase(key); }
    void ClearSkin() override { currentSkins.clear(); }
    void UpdateSkin() override;

protected:
    /// Null without a skeleton.
    const SkeletonData* Data() const;

    Ref<SkeletonView> skeleton;

private:
    [[noreturn]] static void Refuse(const AnimationData& parameter);

    void Start(const AnimationData& animation, bool loop);

    float mixDuration = 0;

    /// The names of the gathered skins, by their keys.
    OrderedMap<std::string, std::string> currentSkins;
};

/// For a skeleton in the world; unless given one, the first at or below its object.
class SpineSkeletonAnimationController final : public SpineAnimationController
{
public:
    SpineSkeletonAnimationController() = default;
    explicit SpineSkeletonAnimationController(SkeletonAnimation& driven) { Init(driven); }

    void Init(SkeletonAnimation& driven);

    /// A skin that the skeleton lacks is logged as an error.
    void AddSkin(const std::string& skinName, const std::string& customName = {}) override;

private:
    void OnCreated() override;
};

/// For a skeleton on a canvas; unless given one, the first at or below its object.
class SpineSkeletonGraphicAnimationController final : public SpineAnimationController
{
public:
    SpineSkeletonGraphicAnimationController() = default;
    explicit SpineSkeletonGraphicAnimationController(SkeletonGraphic& driven);

    void Init(const Ref<SkeletonGraphic>& driven);

    /// Rejects once the skeleton is gone.
    Promise<> Play(const AnimationData& animation, bool loop = false) override;
    void SetColor(Color color) override;

private:
    void OnCreated() override;
};

}
