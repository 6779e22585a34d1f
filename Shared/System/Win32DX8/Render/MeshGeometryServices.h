#pragma once
// The geometry pool's builders as the game installs them: meshes through
// MeshLoader, static geometry, splitting planes and the material manager's
// texture check.
#include "Engine/Core/Resources/GeometryServices.h"

class MeshGeometryServices : public GeometryServices {
public:
    MeshObject* LoadMesh(Iff& file, int32_t async, uint8_t option) override;
    TextureLoadWait* GetTextureWait(MeshObject* mesh) override;
    void DeleteMesh(MeshObject* mesh) override;
    StaticGeometry* LoadStaticGeometry(Iff& file) override;
    void DeleteStaticGeometry(StaticGeometry* geometry) override;
    SplitPlanes* LoadSplitPlanes(Iff& file) override;
    void FreeSplitPlanes(SplitPlanes* planes) override;
    bool AreTexturesLoaded(const void* textureRequests) override;
    MeshInstanceInterface* CreateMeshInstance(MeshObject* mesh) override;
};
