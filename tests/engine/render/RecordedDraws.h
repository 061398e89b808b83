#pragma once
// A headless display whose renderer keeps a record of every draw, for tests that check what a
// frame drew; the record is switched off again so later tests run as the game does.
#include <gtest/gtest.h>

#include "engine/render/Display.h"
#include "engine/render/Renderer.h"

namespace rendertest {

class RecordedDraws : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Display::Initialize(engine::DisplayMode::Headless);
        engine::Renderer::SetRecordDraws(true);
    }
    void TearDown() override {
        engine::Renderer::SetRecordDraws(false);
        engine::Display::Shutdown();
    }
};

}  // namespace rendertest
