#pragma once
// GLSL sources of the forward renderer. One source serves the three variants through defines;
// the header line is the only difference between desktop GL 3.3 and GLES 3.0.
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine::render {

std::string ShaderHeader();
std::string VertexShaderSource();
std::string FragmentShaderSource(ShaderKind kind);

}  // namespace engine::render
