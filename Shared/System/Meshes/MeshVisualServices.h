#pragma once
// The world's mesh and animation operations on an actor's visual, mapped
// onto the mesh instance's slots. What the slots lack keeps its default:
// no morph weights or animation channels, no bone names (the skeleton has
// none), no named animation look-up. The blob shadow's drawing is not a
// mesh's: the program's render services add it.
#include "Shared/World/Core/Services/VisualServices.h"

class MeshInstance;

class MeshVisualServices : public VisualServices {
public:
    void SetBounds(MeshInstanceInterface* mesh, const float* bounds) override;
    void BindAnimationSet(MeshInstanceInterface* mesh, const OwnerDataRange* set, int32_t count) override;
    void BindHotPoints(MeshInstanceInterface* mesh, const BoneBinding* records, int32_t count) override;
    int32_t GetAnimationSetId(MeshInstanceInterface*) override { return 0; }
    void SetMorphWeight(MeshInstanceInterface*, int32_t, float) override {}
    void SetViewDistance(MeshInstanceInterface* mesh, float distance) override;
    void MarkWorldDrawn(MeshInstanceInterface*) override {}
    int32_t FindBone(MeshInstanceInterface*, const char*) override { return -1; }
    int32_t GetBoneCount(MeshInstanceInterface*) override { return 0; }
    const char* GetBoneName(MeshInstanceInterface*, int32_t) override { return nullptr; }

    // Dynamic meshes play animations; static ones answer with defaults.
    bool HasAnimationPlayer(MeshInstanceInterface* mesh) override;
    int32_t GetAnimationCount(MeshInstanceInterface* mesh) override;
    int32_t FindAnimation(MeshInstanceInterface*, const char*) override { return -1; }
    bool IsAnimationFinished(MeshInstanceInterface* mesh) override;
    int32_t GetCurrentAnimation(MeshInstanceInterface* mesh) override;
    // The play mode (the request's loop word).
    int32_t GetCurrentLoop(MeshInstanceInterface* mesh) override;
    Vec3 GetRootMotion(MeshInstanceInterface* mesh) override;
    int32_t GetChannelCount(MeshInstanceInterface*) override { return 0; }
    void SetChannelFrame(MeshInstanceInterface*, int32_t, int32_t, int32_t) override {}
    void SetChannelTime(MeshInstanceInterface*, int32_t, float) override {}
    void SetChannelWeight(MeshInstanceInterface*, int32_t, float) override {}

private:
    // Every instance the geometry services make is a MeshInstance.
    static MeshInstance* Of(MeshInstanceInterface* mesh);
};
