/*
 * Draws the sorted translucent triangles by expanding them into a scratch vertex block and handing
 * that block to the device run by run. Draw reserves the block once, then for each run has
 * WriteRun fill it, sets up the material and texture coordinates, and issues one device call per
 * effect pass. The order made by the base class is kept, since only neighbouring entries are
 * joined. InitDeviceObjects has to come first, because without a device the walk runs but nothing
 * reaches the screen.
 */
#include "Shared/System/Win32DX8/Render/AlphaManager_DX9.h"

#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureStage.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

namespace {

// The drawing kind the effects are begun with: static geometry.
constexpr int32_t kStaticKind = 1;

} // namespace

AlphaManager_DX9::AlphaManager_DX9(Win32DX8_Engine* engine, MaterialManager_DX9* materials)
    : m_engine(engine)
    , m_materials(materials)
{
}

AlphaManager_DX9::~AlphaManager_DX9()
{
    if (m_device)
        m_device->Release();
}

// May be called again: the earlier reference is dropped first, so one reference at most is held.
// Without an engine the device becomes null, which Draw checks before each call.
int32_t AlphaManager_DX9::InitDeviceObjects()
{
    if (m_device)
        m_device->Release();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (m_device)
        m_device->AddRef();
    return 1;
}

// Needs room for count x 132 bytes at `out`. Each vertex is laid out as position at 0, normal at
// 12, colour at 24 and the texture pairs at 28 and 36, which makes the 44 bytes of kVertexBytes;
// the offsets must stay in step with the effects' vertex declaration.
void AlphaManager_DX9::WriteRun(int32_t first, int32_t count, uint8_t* out) const
{
    for (int32_t i = 0; i < count; ++i) {
        Triangle t;
        ReadRecord(SortedEntry(first + i).record, &t);
        for (int v = 0; v < 3; ++v, out += kVertexBytes) {
            const float position[3] = {t.positions[v].x, t.positions[v].y, t.positions[v].z};
            const float normal[3] = {t.normals[v].x, t.normals[v].y, t.normals[v].z};
            const uint32_t colour = Win32DX8_Draw::ToArgb(t.colours[v]);
            std::memcpy(out, position, 12);
            std::memcpy(out + 12, normal, 12);
            std::memcpy(out + 24, &colour, 4);
            std::memcpy(out + 28, &t.uv0[2 * v], 8);
            std::memcpy(out + 36, &t.uv1[2 * v], 8);
        }
    }
}

void AlphaManager_DX9::Draw(const Matrix&)
{
    if (m_engine)
        if (auto* states = dynamic_cast<Win32DX9_States*>(m_engine->StateCache()))
            states->SetZEnable(1);
    m_draws = 0;
    const int32_t n = SortedCount();
    Matrix viewProjection, view;
    viewProjection.SetIdentity();
    view.SetIdentity();
    if (m_engine) {
        m_engine->GetViewProjectionMatrix(&viewProjection);
        m_engine->GetViewMatrix(&view);
    }

    // The mark's result is taken as the free byte count; without scratch it counts as 0 and the
    // capacity becomes 0 too.
    const size_t freeBytes = FrameScratch::IsInitialised() ? FrameScratch::PushMark() : 0;
    const bool marked = FrameScratch::IsInitialised();
    // The batch limit gives 8448 / 132 = 64 triangles at most. The rounding below can cost one
    // more: with 132 bytes free the quotient is 1, but the block would take 136, so the capacity
    // drops to 0.
    int32_t capacity = int32_t((freeBytes < kMaxBatchBytes ? freeBytes : kMaxBatchBytes) / kTriangleBytes);
    // Scratch blocks are taken in steps of 8 bytes.
    while (capacity > 0 && ((size_t(capacity) * kTriangleBytes + 7) & ~size_t(7)) > freeBytes)
        --capacity;
    auto* vertices = capacity > 0 ? static_cast<uint8_t*>(FrameScratch::Alloc(size_t(capacity) * kTriangleBytes))
                                  : nullptr;
    if (!vertices && n > 0) {
        // Runs of no triangles would never end the walk.
        LogPrintf("%s", kNoScratchMessage);
        // This early way out has to undo the mark and reset the states just as the normal end
        // does.
        if (marked)
            FrameScratch::PopMark();
        if (m_materials)
            m_materials->ResetStates();
        return;
    }

    auto* drawing = m_engine ? dynamic_cast<Win32DX8_Draw*>(m_engine->Drawing()) : nullptr;
    MaterialEffects* effects = m_materials ? m_materials->Effects() : nullptr;
    float time = 0.0f;
    MaterialManager::RenderingLevelTime(&time);

    for (int32_t at = 0; at < n;) {
        const Entry& head = SortedEntry(at);
        int32_t run = 1;
        // A run ends at the first entry that differs or when the block is full. Materials A, A, B,
        // A give three runs, not two, because moving the last A forward would break the sorted
        // order.
        while (run < capacity && at + run < n) {
            const Entry& next = SortedEntry(at + run);
            if (next.material != head.material || next.matrix != head.matrix || next.alpha != head.alpha)
                break;
            ++run;
        }
        WriteRun(at, run, vertices);
        // Counts runs, including those whose material has no effect and which therefore draw
        // nothing.
        ++m_draws;
        const Matrix& world = MatrixAt(head.matrix);
        if (drawing)
            drawing->SetMatrices(&world);
        if (m_engine) {
            const CameraView camera = m_engine->GetCamera();
            m_engine->SetCamera(camera);
        }

        Material* material = m_materials ? m_materials->GetMaterial(head.material) : nullptr;
        if (m_materials) {
            m_materials->SetMaterialParams(head.material, 0, time, nullptr);
            m_materials->SetupMaterialForDrawing(head.material, head.alpha);
        }
        float uvBlock[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const RenderPass* pass = material ? material->passes[0] : nullptr;
        if (pass && pass->stageCount > 0) {
            // Update works on a copy, so drawing leaves the animation stored in the pass as it
            // was.
            TextureAnimation animation = pass->stages[0].animation;
            animation.Update();
            uvBlock[0] = animation.outputU;
            uvBlock[1] = animation.outputV;
            uvBlock[2] = pass->stages[0].scaleU;
            uvBlock[3] = pass->stages[0].scaleV;
        }
        MaterialEffect* effect =
            pass && effects ? effects->Find(pass->effectKey[0], pass->effectKey[1], false) : nullptr;
        if (effect) {
            effect->SetMatrices(viewProjection, view);
            effect->SetVertexDeclarationIndex(kDeclaration);
            const int32_t passes = effect->Begin(kStaticKind, world, uvBlock, nullptr, head.alpha);
            for (int32_t p = 0; p < passes; ++p) {
                effect->ApplyPass(p);
                // DrawPrimitiveUP is done with the vertices when it returns, so the next run can
                // overwrite the same block. `run` is the number of triangles, not of vertices.
                if (m_device)
                    CheckDXResult(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(run), vertices, kVertexBytes),
                                  "AlphaManager_DX9", __LINE__);
            }
            effect->End();
        }
        at += run;
    }
    if (marked)
        FrameScratch::PopMark();
    if (m_materials)
        m_materials->ResetStates();
}
