#pragma once
// The mesh instance that draws a dynamic (skinned) mesh resource: it owns a
// vertex buffer with a copy of the resource's vertices, skins their
// positions on the processor every frame from the bone matrices (at most
// three whole matrices a vertex), picks a level of detail by the camera
// distance and draws its chunks through the dynamic mesh shader effect.
#include <cstdint>

#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/Meshes/AnimatedMesh.h"

class DynamicMeshRsrc;
struct DynamicMeshChunk;
struct SkinVertex;

// Set whenever a dynamic mesh has been made.
extern int32_t DynamicMeshPresentFlag;

class DynamicMesh : public AnimatedMesh {
public:
    static constexpr DWORD kVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    static constexpr int32_t kVertexStride = 32;

    // The resource stays the pool's; its vertices are copied into a new
    // managed vertex buffer.
    explicit DynamicMesh(DynamicMeshRsrc* resource);
    ~DynamicMesh() override;

    using AnimatedMesh::Render;
    using AnimatedMesh::Update;

    // The step, then the bones under an identity root; A's time before and
    // after the step.
    void Update(float dt, float* timeBefore, float* timeAfter) override;
    void Render(const Matrix& world, uint32_t flags) override;

    // Appended after the animated mesh's operations.
    virtual void ForgetVertexBuffer() { m_vertexBuffer = nullptr; }
    virtual void ReleaseVertexBuffer();
    virtual void MarkPresent() { DynamicMeshPresentFlag = 1; }
    // Positions into the vertex buffer: skinning matrix = bone matrix x world.
    virtual void SkinVertices(const Matrix& world);
    // 1 for a negative part; 0 when its material is missing or not shown;
    // otherwise binds the material's textures with the part's controller.
    virtual int32_t PrepareEntry(int32_t part, const Matrix& world, uint32_t flags);

    // The level of detail the camera distance picks: -1 for the base chunks.
    int32_t SelectLevel() const;
    // Writes each vertex's skinned position into the first 12 bytes of its
    // `stride`-byte record: one weight takes its bone's whole matrix, two
    // or three the weighted sum of whole matrices. Bones outside the table
    // leave the position as it is.
    static void SkinPositions(const SkinVertex* skin, int32_t count, const Matrix* skinning, int32_t boneCount,
                              uint8_t* vertices, int32_t stride);

    DynamicMeshRsrc* GetResource() const { return m_resource; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    const Matrix* GetSkinningMatrices() const { return m_skinning; }

private:
    DynamicMeshRsrc* m_resource;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    Matrix* m_skinning = nullptr;
};
