#pragma once
// What an actor asks of rendering about what it shows, until rendering's
// classes are linked in: its mesh instance and the instance's animation
// player, and the blob shadow's quad. Mesh instances are the visual's
// (AsyncResourceHandle) once built. Camera actors embed their CameraView.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class MeshInstanceInterface;
struct BoneBinding;
struct OwnerDataRange;

class VisualServices {
public:
    virtual ~VisualServices() = default;

    // ---- Mesh instances ----
    // An actor type's nine mesh bounds; the radius follows from the first six.
    virtual void SetBounds(MeshInstanceInterface* mesh, const float* bounds) = 0;
    // The type's animation files, with their number.
    virtual void BindAnimationSet(MeshInstanceInterface* mesh, const OwnerDataRange* set, int32_t count) = 0;
    virtual int32_t GetAnimationSetId(MeshInstanceInterface* mesh) = 0;
    // The type's hot point records {bone, offset}, one per hot point: the
    // visual's bone matrices are then asked by hot point index.
    virtual void BindHotPoints(MeshInstanceInterface*, const BoneBinding*, int32_t) {}
    virtual void SetMorphWeight(MeshInstanceInterface* mesh, int32_t morphId, float weight) = 0;
    // The distance to the camera, for the level of detail.
    virtual void SetViewDistance(MeshInstanceInterface* mesh, float distance) = 0;
    // The flag set on category-0x2 actors when they are drawn.
    virtual void MarkWorldDrawn(MeshInstanceInterface* mesh) = 0;
    virtual int32_t FindBone(MeshInstanceInterface* mesh, const char* name) = 0;
    virtual int32_t GetBoneCount(MeshInstanceInterface* mesh) = 0;
    // The bone's name, or null out of range.
    virtual const char* GetBoneName(MeshInstanceInterface* mesh, int32_t index) = 0;

    // ---- The instance's animation player (none for a static mesh) ----
    // The visual's update passes the addresses of two floats as its words,
    // which receive the player's animation time before and after the step.
    virtual bool HasAnimationPlayer(MeshInstanceInterface* mesh) = 0;
    virtual int32_t GetAnimationCount(MeshInstanceInterface* mesh) = 0;
    virtual int32_t FindAnimation(MeshInstanceInterface* mesh, const char* name) = 0;
    virtual bool IsAnimationFinished(MeshInstanceInterface* mesh) = 0;
    virtual int32_t GetCurrentAnimation(MeshInstanceInterface* mesh) = 0;
    virtual int32_t GetCurrentLoop(MeshInstanceInterface* mesh) = 0;
    // The root-motion displacement of the last update, in the mesh's frame.
    virtual Vec3 GetRootMotion(MeshInstanceInterface* mesh) = 0;
    virtual int32_t GetChannelCount(MeshInstanceInterface* mesh) = 0;
    virtual void SetChannelFrame(MeshInstanceInterface* mesh, int32_t channel, int32_t a, int32_t b) = 0;
    virtual void SetChannelTime(MeshInstanceInterface* mesh, int32_t channel, float time) = 0;
    virtual void SetChannelWeight(MeshInstanceInterface* mesh, int32_t channel, float weight) = 0;

    // ---- The blob shadow ----
    // A textured quad with the game's shadow texture; corners in order.
    virtual void DrawShadowQuad(void* texture, const Vec3* corners) = 0;
    // Two flat triangles (six corners) with a shadow material index.
    virtual void DrawShadowTriangles(int32_t materialIndex, const Vec3* corners) = 0;
};
