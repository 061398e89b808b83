#pragma once
// GLSL sources of the forward renderer. One source serves the variants through defines;
// the header line is the only difference between desktop GL 3.3 and GLES 3.0.
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine::render {

std::string ShaderHeader();
// `instanced`: the model matrix, normal matrix and albedo come per instance (attributes 4-11)
// instead of from uniforms.
std::string VertexShaderSource(bool instanced = false);
std::string FragmentShaderSource(ShaderKind kind, bool instanced = false);

}  // namespace engine::render
