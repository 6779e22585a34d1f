/*
 * Animates a skinned mesh on the CPU and draws it from a vertex buffer of its own. Update advances
 * the animation and evaluates the bones in model space; Render then combines them with the world
 * matrix, rewrites the vertex positions in world space and draws the chunks of the detail level
 * chosen by camera distance. Index buffers, chunks and skin weights stay in the shared resource,
 * so that must outlive the mesh. PrepareEntry binds the textures of one part.
 */
#include "Shared/System/Win32DX8/Render/DynamicMesh.h"

#include <cstring>

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX9_States.h"
#include "Shared/System/Material.h"
#include "Shared/System/Meshes/SkinVertex.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshChunk.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

int32_t DynamicMeshPresentFlag = 0;

// The resource is read already while the base class is built, so it must not be null.
DynamicMesh::DynamicMesh(DynamicMeshRsrc* resource)
    : AnimatedMesh(kDynamicMesh, resource->controllers.Begin(), resource->controllers.Count(), &resource->skeleton,
                   &resource->textures),
      m_resource(resource)
{
    // Identity matrices give the skinning defined values before the first SkinVertices.
    if (GetBoneCount() > 0) {
        m_skinning = new Matrix[size_t(GetBoneCount())];
        for (int32_t i = 0; i < GetBoneCount(); ++i)
            m_skinning[i].SetIdentity();
    }
    IDirect3DDevice9* device = resource->Device();
    const int32_t count = resource->vertexCount;
    if (device && count > 0) {
        CheckDXResult(device->CreateVertexBuffer(UINT(count) * kVertexStride, D3DUSAGE_WRITEONLY, kVertexFormat,
                                                 D3DPOOL_MANAGED, &m_vertexBuffer, nullptr),
                      __FILE__, __LINE__);
        void* data = nullptr;
        // The whole vertices are copied once, because skinning later rewrites only the first 12
        // bytes of each, the position. The other vertex data keeps the values written here.
        const void* source = resource->renderVertices.Lock(resource->Manager());
        if (m_vertexBuffer && source &&
            CheckDXResult(m_vertexBuffer->Lock(0, 0, &data, 0), __FILE__, __LINE__) >= 0 && data) {
            std::memcpy(data, source, size_t(count) * kVertexStride);
            CheckDXResult(m_vertexBuffer->Unlock(), __FILE__, __LINE__);
        }
    }
    MarkPresent();
}

DynamicMesh::~DynamicMesh()
{
    ReleaseVertexBuffer();
    delete[] m_skinning;
    m_skinning = nullptr;
}

void DynamicMesh::ReleaseVertexBuffer()
{
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
    m_vertexBuffer = nullptr;
}

void DynamicMesh::Update(float dt, float* timeBefore, float* timeAfter)
{
    // The animation has to advance before the bones are evaluated, or the pose would lag one step
    // behind. The identity root keeps the bones free of the world transform, which SkinVertices
    // applies for each Render.
    UpdateAnimation(dt);
    Matrix identity;
    identity.SetIdentity();
    EvaluateBones(m_boneMatrices, identity);
    if (timeBefore)
        *timeBefore = GetTimeBeforeA();
    if (timeAfter)
        *timeAfter = GetTimeAfterA();
}

// Returns -1 for the resource's full mesh, otherwise an index into its lods. With switch distances
// 10, 30 and 60, a distance of 10 gives -1, 45 gives 1 and 100 gives 2. The walk stops at the
// first distance not exceeded, so they must be in ascending order.
int32_t DynamicMesh::SelectLevel() const
{
    const int32_t count = m_resource->lodCount;
    const float distance = GetCameraDistance();
    if (count < 1 || !(distance > m_resource->lods[0].switchDistance))
        return -1;
    int32_t level = 0;
    while (level + 1 < count && distance > m_resource->lods[level + 1].switchDistance)
        ++level;
    return level;
}

void DynamicMesh::Render(const Matrix& world, uint32_t flags)
{
    if (!IsVisible(world, nullptr))
        return;
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    IDirect3DDevice9* device = engine ? engine->Device() : nullptr;
    if (!device)
        return;
    // The skinned positions are in world space: the world transform goes
    // back to identity (a mode word would change fill and lighting too).
    if (auto* drawing = dynamic_cast<Win32DX8_Draw*>(engine->Drawing()))
        drawing->SetMatrices(nullptr);
    if (auto* states = dynamic_cast<Win32DX9_States*>(engine->StateCache())) {
        states->SetCullMode(Win32DX9_States::kCullClockwise);
        states->SetZEnable(1);
        states->SetZWriteEnable(1);
        states->SetZFunc(Win32DX9_States::kLessEqual);
    }
    // Comes before the drawing calls, since the buffer must be filled and unlocked again before
    // the device draws from it.
    SkinVertices(world);

    const int32_t level = SelectLevel();
    // Each level has its own chunks and index buffer, but all share the one skinned vertex buffer,
    // so level indices must refer to the full mesh's vertices.
    const PoolBlock& block = level < 0 ? m_resource->chunks : m_resource->lods[level].chunks;
    const int32_t count = level < 0 ? m_resource->chunkCount : m_resource->lods[level].chunkCount;
    IDirect3DIndexBuffer9* indices = level < 0 ? m_resource->indexBuffer : m_resource->lods[level].indexBuffer;
    CheckDXResult(device->SetStreamSource(0, m_vertexBuffer, 0, kVertexStride), __FILE__, __LINE__);
    CheckDXResult(device->SetIndices(indices), __FILE__, __LINE__);
    auto* chunks = static_cast<DynamicMeshChunk*>(block.Lock(m_resource->Manager()));
    for (int32_t i = 0; chunks && i < count; ++i)
        chunks[i].Draw(this, world, flags, GetControllers());
}

// Writes one blended position at the start of each vertex, `stride` bytes apart, and leaves the
// other bytes alone. Weights are used as stored and not normalised, so they should add up to 1.
void DynamicMesh::SkinPositions(const SkinVertex* skin, int32_t count, const Matrix* skinning, int32_t boneCount,
                                uint8_t* vertices, int32_t stride)
{
    for (int32_t v = 0; v < count; ++v) {
        const SkinVertex& s = skin[v];
        // Counts outside 1 to 3 are clamped: 0 is handled as one bone and 5 as three.
        const int32_t weights = s.weightCount < 1 ? 1 : (s.weightCount > 3 ? 3 : s.weightCount);
        bool inside = true;
        for (int32_t k = 0; k < weights; ++k)
            inside = inside && s.bones[k] >= 0 && s.bones[k] < boneCount;
        // A vertex that names a bone outside the skeleton is passed over and keeps the position
        // already in the buffer.
        if (!inside)
            continue;
        // The blended rows 0, 1, 2 and 3 (translation) of the 3 x 4 part.
        float m[4][3];
        const Matrix& first = skinning[s.bones[0]];
        // A single bone counts fully, whatever weight is stored with it.
        const float w0 = weights == 1 ? 1.0f : s.weights[0];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = w0 * first.m[r][c];
        // Blending the matrices first means one transform per vertex. Two unrotated bones with x
        // translations 4 and 8 and weights 0.75 and 0.25 move a vertex at the origin to x = 3 + 2
        // = 5.
        for (int32_t k = 1; k < weights; ++k) {
            const Matrix& next = skinning[s.bones[k]];
            const float w = s.weights[k];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    m[r][c] += w * next.m[r][c];
        }
        const Vec3& p = s.position;
        float out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + m[3][c];
        std::memcpy(vertices + size_t(v) * size_t(stride), out, sizeof out);
    }
}

void DynamicMesh::SkinVertices(const Matrix& world)
{
    const int32_t bones = GetBoneCount();
    if (!m_vertexBuffer || !m_boneMatrices || !m_skinning || m_resource->vertexCount < 1)
        return;
    // Done afresh for each Render, so the same pose can be drawn under different world matrices
    // without another Update.
    for (int32_t i = 0; i < bones; ++i)
        MatrixMultiply(m_skinning[i], world, m_boneMatrices[i]);
    auto* skin = static_cast<const SkinVertex*>(m_resource->skinVertices.Lock(m_resource->Manager()));
    void* data = nullptr;
    // The lock covers the whole buffer and does not discard it, so the bytes that skinning skips
    // survive. If it fails, the previous positions are kept.
    if (!skin || CheckDXResult(m_vertexBuffer->Lock(0, 0, &data, 0), __FILE__, __LINE__) < 0 || !data)
        return;
    SkinPositions(skin, m_resource->vertexCount, m_skinning, bones, static_cast<uint8_t*>(data), kVertexStride);
    CheckDXResult(m_vertexBuffer->Unlock(), __FILE__, __LINE__);
}

// Returns 1 when the part may go on, which includes a negative part with nothing to bind, and 0
// when its material is missing or not ready yet.
int32_t DynamicMesh::PrepareEntry(int32_t part, const Matrix&, uint32_t)
{
    if (part < 0)
        return 1;
    const TextureNameTable& textures = m_resource->textures;
    auto* materials = dynamic_cast<MaterialManager_DX9*>(MaterialManager::Get());
    if (!materials || size_t(part) >= textures.Count())
        return 0;
    // The table's `texture` value is used as a material slot here, not as a texture slot.
    const int32_t slot = textures[size_t(part)].texture;
    Material* material = materials->GetMaterial(slot);
    if (!material || !(material->flags & Material::Ready))
        return 0;
    // A part beyond the mesh's controllers is bound without one.
    AnimationController* controller =
        size_t(part) < GetControllers().Count() ? GetControllers()[size_t(part)] : nullptr;
    float time = 0.0f;
    MaterialManager::RenderingLevelTime(&time);
    materials->BindPassTextures(slot, 0, time, controller);
    return 1;
}
