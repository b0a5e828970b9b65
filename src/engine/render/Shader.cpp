/*
 * Reads a shader's source through Content; a missing source gives null.
 */
#include "engine/render/Shader.h"

namespace tillwave
{

Asset<Shader> Shader::Load(const std::string& key)
{
    std::optional<std::string> source = Content::Read(key + ".glsl");
    return source ? std::make_shared<Shader>(Shader{key, std::move(*source)}) : nullptr;
}

}
