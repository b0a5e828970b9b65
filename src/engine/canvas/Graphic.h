#pragma once

#include "engine/animation/Animator.h"
#include "engine/canvas/UiRect.h"
#include "engine/render/DrawList.h"

namespace tillwave
{

/// Something that a canvas draws in its object's rectangle, and that the pointer can hit.
class Graphic : public UiComponent, public IAnimatable
{
public:
    static void Describe(Fields<Graphic>& fields);

    Color GetColor() const { return color; }
    virtual void SetColor(Color value) { color = value; }

    float Alpha() const { return color.A; }
    void SetAlpha(float alpha) { color.A = alpha; }

    Look GetLook() const { return look ? *look : Look(); }
    void SetLook(const Look& value) { look = std::make_shared<Look>(value); }

    /// Follows a look that others may hold and change too.
    void ShareLook(std::shared_ptr<const Look> shared) { look = std::move(shared); }

    /// Called only for a frame that is drawn. The list's plane is the object's; `alpha` is that of the groups above.
    virtual void Draw(DrawList& list, float alpha) = 0;

    virtual bool IsHitAt(Vec2 localPoint) const;
    void SetAnimated(AnimatorName channel, float value) override;

    bool TakesHits = true;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    Color Tint(float alpha) const { return color.WithAlpha(color.A * alpha); }

private:
    Color color;
    std::shared_ptr<const Look> look;
};

/// Covers its rectangle with its colour, except where another rectangle, while that is active, cuts a hole in it.
class Shade : public Graphic
{
public:
    static void Describe(Fields<Shade>& fields);

    void Draw(DrawList& list, float alpha) override;

private:
    Ref<UiRect> hole;
    float holeRadius = 0;
};

}
