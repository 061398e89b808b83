/*
 * Checks that crowd tuning values load from JSON text with defaults for absent fields, that bad
 * content raises an error naming its source, and that the shipped asset loads by path.
 */
#include "game/crowd/AIProperties.h"

#include <gtest/gtest.h>

#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"

using Runtime::AIProperties;

TEST(AIPropertiesTest, FieldsLeftOutKeepTheFreshDefaults) {
    auto p = AIProperties::FromJson(R"({"MaxVelocity": 0.2, "GroundLayers": 256})", "t.json");
    EXPECT_FLOAT_EQ(p->MaxVelocity, 0.2f);
    EXPECT_EQ(p->GroundLayers, 256u);
    EXPECT_FLOAT_EQ(p->OtherAvoidanceAmt, -0.5f);
    EXPECT_FLOAT_EQ(p->CursorAtrractionAmt, 0.5f);
    EXPECT_FLOAT_EQ(p->FWRCollisionFar, 1.0f);
}

TEST(AIPropertiesTest, BrokenContentNamesTheFileAndField) {
    try {
        // An unknown key must raise. If it were skipped, a misspelt field would silently keep its
        // default.
        AIProperties::FromJson(R"({"MaxVelocty": 0.2})", "Config/Bad.json");
        FAIL();
    } catch (const engine::ContentException& e) {
        EXPECT_EQ(e.file(), "Config/Bad.json");
        // The path points at the offending key, counted from the root of the document.
        EXPECT_EQ(e.jsonPath(), "/MaxVelocty");
    }
    EXPECT_THROW(AIProperties::FromJson(R"({"MaxVelocity": "fast"})", "x"), engine::ContentException);
    EXPECT_THROW(AIProperties::FromJson("{", "x"), engine::ContentException);
}

TEST(AIPropertiesTest, ShippedAssetLoadsByPath) {
    engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
    // Data path and cache are global: clearing first forces a real load, and the reset at the end
    // keeps this setup from reaching later tests.
    engine::Resources::ClearCache();
    auto p = engine::Resources::Load<AIProperties>("Config/AIProperties");
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->CursorFollowInnerRadius, 0.08f);
    EXPECT_FLOAT_EQ(p->CursorFollowOuterRadius, 0.25f);
    EXPECT_FLOAT_EQ(p->FlockCenteringAmt, 0.015f);
    EXPECT_LE(p->FlockCenteringAmt, p->MinVelocity);  // what lets a resting crowd stop
    // A missing asset gives null, unlike broken content, which throws.
    EXPECT_EQ(engine::Resources::Load<AIProperties>("Config/NoSuchTuning"), nullptr);
    engine::Application::SetDataPath("");
    engine::Resources::ClearCache();
}
