#pragma once
// The flock's shared tuning record, an asset read from JSON ("Config/AIProperties"). A field the
// file leaves out keeps the default of a fresh asset; an unknown field is a content error.
#include <cstdint>
#include <memory>
#include <string>

namespace Runtime {

class AIProperties {
public:
    float FlockCenteringLimit = 0.05f;
    float FlockCenteringAmt = 0.05f;
    float OtherAvoidanceLimit = 0.025f;
    float OtherAvoidanceAmt = -0.5f;
    float MaxVelocity = 1.0f;
    float MinVelocity = 0.01f;
    float CursorAtrractionAmt = 0.5f;
    float CursorAvoidanceAmt = 0.25f;
    float CursorFollowOuterRadius = 2.0f;
    float CursorFollowInnerRadius = 1.0f;
    float CursorFollowPathFindingLimit = 2.0f;
    float PathFindingStopDistance = 0.05f;
    std::uint32_t GroundLayers = 0;
    float SlopeStepOffset = 0.0001f;
    std::uint32_t ObstacleLayers = 0;
    float RotationSpeed = 360.0f;
    float FWRCollisionNear = 0.05f;
    float FWRCollisionFar = 1.0f;
    // Rounds of the body correction that keeps members from standing inside one another
    // (BodySeparation); 0, a fresh asset's value, leaves bodies to the steering alone.
    int SeparationPasses = 0;
    // A member pushed aside by others' bodies counts its path's end reached within this
    // distance; 0 keeps only PathFindingStopDistance.
    float CrowdedStopDistance = 0;

    template <class V>
    void Reflect(V& v) {
        v("FlockCenteringLimit", FlockCenteringLimit);
        v("FlockCenteringAmt", FlockCenteringAmt);
        v("OtherAvoidanceLimit", OtherAvoidanceLimit);
        v("OtherAvoidanceAmt", OtherAvoidanceAmt);
        v("MaxVelocity", MaxVelocity);
        v("MinVelocity", MinVelocity);
        v("CursorAtrractionAmt", CursorAtrractionAmt);
        v("CursorAvoidanceAmt", CursorAvoidanceAmt);
        v("CursorFollowOuterRadius", CursorFollowOuterRadius);
        v("CursorFollowInnerRadius", CursorFollowInnerRadius);
        v("CursorFollowPathFindingLimit", CursorFollowPathFindingLimit);
        v("PathFindingStopDistance", PathFindingStopDistance);
        v("GroundLayers", GroundLayers);
        v("SlopeStepOffset", SlopeStepOffset);
        v("ObstacleLayers", ObstacleLayers);
        v("RotationSpeed", RotationSpeed);
        v("FWRCollisionNear", FWRCollisionNear);
        v("FWRCollisionFar", FWRCollisionFar);
        v("SeparationPasses", SeparationPasses);
        v("CrowdedStopDistance", CrowdedStopDistance);
    }

    // Reads the JSON text; throws engine::ContentException naming the file and field.
    static std::shared_ptr<AIProperties> FromJson(const std::string& text, const std::string& file);
};

}  // namespace Runtime
