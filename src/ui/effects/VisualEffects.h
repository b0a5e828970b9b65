#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Shader.h"
#include "engine/scene/Blueprint.h"
#include "engine/scene/Template.h"

namespace tillwave
{

/// Passes the frames of the main camera through a shader while it is enabled, wherever its own object is.
class ImageEffect : public Component
{
public:
    static void Describe(Fields<ImageEffect>& fields);

    /// Made on first use, and dropped when the effect is disabled.
    ShaderMaterial& Material();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    /// Before each frame that is drawn.
    virtual void UpdateMaterial() {}

private:
    class Filter;

    void OnStarted() override { Attach(); }
    void Attach();

    Asset<Shader> shader;
    std::optional<ShaderMaterial> material;
    Ref<Component> filter;
};

/// Magnifies the picture around the place where its object is seen.
class LensEffect : public ImageEffect
{
public:
    static void Describe(Fields<LensEffect>& fields);

protected:
    void UpdateMaterial() override;

private:
    float power = 0.5f;

    /// A share of the screen's width, on a canvas of the reference width.
    float radius = 0.037f;
};

/// Gives the graphic beside it a look of its own, which can be animated without touching those it was shared with.
class UiMaterialCloner : public Component
{
public:
    /// Only the first call copies.
    void Init();
    Look& Material();

private:
    void OnCreated() override { Init(); }

    std::shared_ptr<Look> clone;
};

/// Makes a ring of its object: copies beside it, turned evenly about Z.
class ObjectRotateInstantiator : public Component
{
public:
    static void Describe(Fields<ObjectRotateInstantiator>& fields);

    std::vector<Ref<Object>> CreateClones() const;
    void Clone() const { CreateClones(); }

    /// Returns the copies' own instantiators.
    std::vector<Ref<ObjectRotateInstantiator>> CloneEditor() const;

private:
    /// Itself included.
    int totalObjects = 0;
    Blueprint blueprint;
};

/// Places one of its templates when it starts, and removes it after a time, letting its particles fade first.
class RandomTemplateTimedInstantiator : public Component
{
public:
    static void Describe(Fields<RandomTemplateTimedInstantiator>& fields);

private:
    void OnStarted() override;

    std::vector<Asset<Template>> templates;
    Ref<Object> parent;

    /// In real seconds; 0 keeps it.
    float timerToDestroy = 0;
    float setScale = 1;
};

}
