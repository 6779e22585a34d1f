#pragma once
// A camera actor: the unit of a level's views. It owns a camera view that
// follows its position and faces its target plus a look offset (the shake
// of one view pass), and scales the distance fade of the actors it sees.
#include <cstdint>

#include "Shared/System/CameraView.h"
#include "Shared/World/Core/Actor/Actor.h"

class Camera : public Actor {
public:
    static const ClassInfo s_classInfo;

    // The default camera (no strings).
    Camera();
    Camera(const char* name, const char* typeKey, const char* meshFile);
    ~Camera() override;

    const ClassInfo* GetClassInfo() const override;
    // From the orientation and position only (no scale); the view follows.
    void UpdateTransform(const Matrix* parentWorld) override;

    // ---- Added operations, after the actor's ----
    // The level calls it before it sets the view from this camera.
    virtual void PrepareView();
    // The level calls it after every pass of this camera.
    virtual void ResetOffset();
    virtual void Reserved(uintptr_t a, uintptr_t b, uintptr_t c);

    // Near 0.1, far 2000, the game's field of view; category bit 0x1000,
    // time class 1, always updated.
    void SetUp();
    void Place(const Vec3& point, const Vec3& target);
    void FaceTowards(const Vec3& point);
    void LookTowards(const Vec3& point) { FaceTowards(point); }
    // A camera-space offset (x, y, 0) added to the look offset.
    void AddShake(float x, float y);
    void AddLookOffset(float x, float y) { AddShake(x, y); }
    void GetCameraToWorld(Matrix& out);
    CameraView* GetView();
    // 0 with fading off; else the fade factor times the global scale.
    float GetFadeDistance() const;

    // The global fade distance scale (1.0; 0 counts as 1e8).
    static void SetFadeDistanceScale(float scale);
    static float GetFadeDistanceScale();

    CameraView view;
    Vec3 lookOffset{0.0f, 0.0f, 0.0f};
    float fadeFactor = 1.0f;
    int32_t fadeOff = 0;
    int32_t word0 = 0;
    float value1 = 0.0f;
    float value2 = 0.0f;
    // The rotation of the last Euler angles UpdateTransform turned into one
    // (known: 0 makes the next update take it afresh).
    Matrix m_eulerRotation{};
    Vec3 m_eulerOfRotation{0.0f, 0.0f, 0.0f};
    int32_t m_eulerRotationKnown = 0;
    // The world matrix and inverse UpdateTransform last stored, with the
    // local matrix (position put in) and the parent's world they came from
    // (known: 0 makes the next update store them afresh).
    Matrix m_keptLocal{};
    Matrix m_keptParent{};
    Matrix m_keptWorld{};
    Matrix m_keptInverse{};
    int32_t m_keptHadParent = 0;
    int32_t m_keptInverted = 0;
    int32_t m_worldKnown = 0;
};
