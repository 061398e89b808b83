#pragma once
// The engine's part of every frame, installed once by both runners. The list in FramePhases.cpp
// reads top to bottom as the frame runs; engine/core/Engine.h has the phases themselves.
namespace engine {

// Idempotent: the hooks outlive Engine::Reset.
void InstallFramePhases();

}  // namespace engine
