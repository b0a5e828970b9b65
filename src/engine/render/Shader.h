#pragma once

#include "engine/assets/Assets.h"

namespace tillwave
{

/// A ".glsl" fragment shader that redraws a whole frame. It is given `uniform sampler2D frame`, `in vec2 uv` and
/// `out vec4 color`, and declares its own float uniforms.
struct Shader
{
    static Asset<Shader> Load(const std::string& key);

    std::string Key;
    std::string Source;
};

/// A shader with the values of its uniforms.
struct ShaderMaterial
{
    Asset<Shader> Program;
    OrderedMap<std::string, float> Values;
};

/// An enabled component beside the main camera through which each drawn frame passes.
class FrameFilter
{
public:
    /// Asked once for each drawn frame; null leaves the frame as it is.
    virtual const ShaderMaterial* PrepareFilter() = 0;

protected:
    ~FrameFilter() = default;
};

}
