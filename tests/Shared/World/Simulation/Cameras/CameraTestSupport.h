#pragma once
// What the camera tests run on: the world core's doubles, a game with a 640 x 480 screen
// and a level, with helpers that add actors and cameras to it.
#include <cstdint>

#include <gtest/gtest.h>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

namespace CameraTest {

// A target camera that counts its resets (the player's cameras supply
// ResetView).
class CountingTargetCamera : public ::TargetCamera {
public:
    void ResetView() override { ++resets; }
    int32_t resets = 0;
};

class CameraHost {
public:
    CameraHost() { game.frameTime = 1.0f / 60.0f; }

    // Added to the level and initialised.
    template <class T> T* Add(T* actor, const Vec3& at = Vec3{0.0f, 0.0f, 0.0f})
    {
        actor->SetPosition(at);
        Level::AddAndInitialiseActor(&level, actor, nullptr);
        return actor;
    }
    // Also one of the level's cameras; its blend rate fixed at `rate`.
    template <class T> T* AddCamera(T* camera, const Vec3& at, const Vec3& lookAt, float rate = 1.0f)
    {
        Add(camera, at);
        level.AddCamera(camera);
        camera->LookAt(lookAt);
        camera->positionBlendRate.Start(rate, rate, 0.0f);
        return camera;
    }
    // The point in the camera's view space (+z ahead, +x left, +y up).
    static Vec3 InView(Camera* camera, const Vec3& point)
    {
        Vec3 out;
        camera->view.TransformPoint(CameraView::kCamera, &out, CameraView::kWorld, point);
        return out;
    }
    static float ViewFieldOfView(Camera* camera)
    {
        float fieldOfView = 0.0f;
        camera->view.GetFieldOfView(&fieldOfView);
        return fieldOfView;
    }

    WorldTest::ServicesScope services;
    WorldTest::BehaviourScope behaviour;
    WorldTest::TestGame game;
    Level level{"cameras"};
};

// Within a float's rounding of the expected point.
::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f);

} // namespace CameraTest
