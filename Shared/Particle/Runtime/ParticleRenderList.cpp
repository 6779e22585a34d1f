/*
 * Collects the quads and meshes of one pass in a fixed pool of items and puts them in drawing
 * order. Init sizes the pool, TakeItem hands out an item, and the filled item goes to AddToChain
 * or AddMesh. SortByDistance can then reorder the quad chains, and RenderMeshes draws the meshes
 * under Game's global render state. Reset empties the list for the next use.
 */
#include "Shared/Particle/Runtime/ParticleRenderList.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Containers/QuickSort.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

enum Anchor : int32_t { kTopLeft, kTopMid, kTopRight, kMidLeft, kCenter, kMidRight, kBottomLeft, kBottomMid, kBottomRight };

// Gives descending order: for keys 9 and 4 it returns -1, so the item at 9 comes first.
int CompareFarthestFirst(const void* a, const void* b)
{
    const float ka = static_cast<const ParticleRenderList::SortEntry*>(a)->key;
    const float kb = static_cast<const ParticleRenderList::SortEntry*>(b)->key;
    return ka > kb ? -1 : ka < kb ? 1 : 0;
}

} // namespace

ParticleRenderList::~ParticleRenderList()
{
    if (m_sortBuffer)
        EngineFree(m_sortBuffer);
}

void ParticleRenderList::Init(ParticleManager* manager, int32_t capacity)
{
    m_manager = manager;
    // Runs before the pool is resized, since the chains still point at its old items.
    Reset();
    if (capacity < 0)
        capacity = 0;
    m_items.Resize(0);
    m_items.Resize(size_t(capacity));
    if (m_sortBuffer)
        EngineFree(m_sortBuffer);
    m_sortBuffer = capacity > 0 ? static_cast<SortEntry*>(EngineAlloc(sizeof(SortEntry) * size_t(capacity))) : nullptr;
    m_sortEnd = m_sortBuffer;
    m_sortCapacity = m_sortBuffer ? capacity : 0;
    m_meshItems.Reserve(size_t(capacity));
}

int32_t ParticleRenderList::TextureSlotCount() const
{
    if (m_manager && m_manager->m_loader)
        return int32_t(m_manager->m_loader->TextureCount());
    return kSlotsWithoutLoader;
}

bool ParticleRenderList::IsTextureSlot(int64_t slot) const
{
    // Only Reset sizes m_chains, so a loader count that has risen since then is not enough to
    // index it.
    return slot >= 0 && slot < TextureSlotCount() && size_t(slot) < m_chains.Count();
}

void ParticleRenderList::ReportBadSlot(const ParticleDefinition* definition)
{
    // Reset leaves m_reported alone, so a definition is logged once in the life of the list, not
    // once a pass.
    for (size_t i = 0; i < m_reported.Count(); ++i) {
        if (m_reported[i] == definition)
            return;
    }
    m_reported.PushBack(definition);
    LogPrintf("Particle %8x: texture slot outside the %d loaded textures, not drawn\n", definition->m_id,
        TextureSlotCount());
}

void ParticleRenderList::Reset()
{
    const int32_t slots = TextureSlotCount();
    if (m_manager && int32_t(m_chains.Count()) < slots) {
        m_chains.Resize(0);
        m_chains.Resize(size_t(slots) + 10);
    }
    for (int32_t k = m_lowestChain; k <= m_highestChain && size_t(k) < m_chains.Count(); ++k)
        m_chains[size_t(k)] = Chain{};
    m_itemCount = 0;
    m_meshItems.Resize(0);
    m_sortEnd = m_sortBuffer;
    // These inverted limits mean an empty list: loops from lowest to highest do not run, and the
    // first slot added becomes both limits.
    m_lowestChain = 1000000;
    m_highestChain = -1;
}

ParticleRenderItem* ParticleRenderList::TakeItem()
{
    ParticleRenderItem* item = &m_items[size_t(m_itemCount++)];
    item->m_next = nullptr;
    return item;
}

// Keeps the chain ascending by blend mode, which SortByDistance relies on to find its runs. The
// item's flags must be set before the call, because the blend mode decides its place, and the slot
// must have passed IsTextureSlot.
void ParticleRenderList::AddToChain(ParticleRenderItem* item, int32_t slot)
{
    Chain& chain = m_chains[size_t(slot)];
    const int32_t b = item->Blend();
    if (!chain.first) {
        chain.first = chain.last = item;
        item->m_next = nullptr;
        if (slot < m_lowestChain)
            m_lowestChain = slot;
        if (slot > m_highestChain)
            m_highestChain = slot;
        return;
    }
    if (b == 0) {
        item->m_next = chain.first;
        chain.first = item;
        return;
    }
    if (b >= chain.last->Blend()) {
        item->m_next = nullptr;
        chain.last->m_next = item;
        chain.last = item;
        return;
    }
    if (chain.first->Blend() >= b) {
        item->m_next = chain.first;
        chain.first = item;
        return;
    }
    ParticleRenderItem* at = chain.first;
    // With modes 0, 1, 3 in the chain and a new 2, the walk stops at 1 and the item is linked
    // before 3. Items of an equal mode end up behind the new one.
    while (at->m_next && at->m_next->Blend() < b)
        at = at->m_next;
    item->m_next = at->m_next;
    at->m_next = item;
}

void ParticleRenderList::AddMesh(ParticleRenderItem* item)
{
    m_meshItems.PushBack(int32_t(item - &m_items[0]));
}

void ParticleRenderList::SortByDistance(const Vec3& camera)
{
    if (!m_sortBuffer || m_highestChain < 0)
        return;
    for (int32_t k = m_lowestChain; k <= m_highestChain; ++k) {
        Chain& chain = m_chains[size_t(k)];
        ParticleRenderItem* before = nullptr;
        ParticleRenderItem* run = chain.first;
        while (run) {
            // One run of equal blend modes, sorted and relinked in place.
            const int32_t blend = run->Blend();
            // Each run takes the next stretch of the buffer, so entries pile up over all chains;
            // EmptySortBuffer or Reset must rewind m_sortEnd before another sort.
            SortEntry* start = m_sortEnd;
            ParticleRenderItem* after = run;
            while (after && after->Blend() == blend && m_sortEnd < m_sortBuffer + m_sortCapacity) {
                const Vec3 p = after->m_particle ? after->m_particle->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
                *m_sortEnd++ = SortEntry{after, (p - camera).LengthSquared()};
                after = after->m_next;
            }
            const size_t count = size_t(m_sortEnd - start);
            QuickSort(start, count, sizeof(SortEntry), CompareFarthestFirst);
            for (size_t i = 0; i < count; ++i) {
                ParticleRenderItem* item = start[i].item;
                if (before)
                    before->m_next = item;
                else
                    chain.first = item;
                before = item;
            }
            // Joins the sorted run to the rest of the chain. When nothing follows, chain.last must
            // move too, because AddToChain appends there.
            before->m_next = after;
            if (!after)
                chain.last = before;
            run = after;
        }
    }
}

void ParticleRenderList::RenderMeshes()
{
    for (size_t i = 0; i < m_meshItems.Count(); ++i) {
        const ParticleRenderItem& item = m_items[size_t(m_meshItems[i])];
        if (!item.m_particle || !item.m_particle->GetDefinition())
            continue;
        ParticleDefinition* definition = item.m_particle->GetDefinition();
        AsyncResourceHandle* mesh = definition->m_mesh ? definition->m_mesh : FindMesh(definition);
        if (mesh)
            DrawMesh(item, mesh);
    }
}

AsyncResourceHandle* ParticleRenderList::FindMesh(ParticleDefinition* definition) const
{
    const ParticleLoader* loader = m_manager ? m_manager->m_loader : nullptr;
    if (!loader)
        return nullptr;
    // A hit is stored in the definition, so later draws skip the hash and the lookup. A miss is
    // not stored, so the next draw looks again.
    AsyncResourceHandle* mesh = loader->FindMesh(NameHash::Compute(definition->m_textureName.CStr()));
    if (mesh)
        definition->m_mesh = mesh;
    return mesh;
}

void ParticleRenderList::DrawMesh(const ParticleRenderItem& item, AsyncResourceHandle* mesh)
{
    Game* game = g_game;
    if (!game) {
        mesh->Render(reinterpret_cast<uintptr_t>(&item.m_transform), 0);
        return;
    }
    // Flags, alpha and colour belong to Game and outlast this draw, so they are saved here and put
    // back afterwards.
    const uint32_t savedFlags = game->renderFlags;
    const float savedAlpha = game->globalAlpha;
    const uint32_t savedColour = game->globalColour;
    game->SetRenderFlags(0x3000u);
    const uint32_t alphaByte = item.m_colour >> 24;
    // 255 maps to exactly 1, so opaque items skip the alpha change; 128 gives about 0.502, which
    // scales the current global alpha.
    const float a = alphaByte == 255 ? 1.0f : float(alphaByte) * 0.003921569f;
    const bool alphaChanged = a != 1.0f;
    if (alphaChanged)
        game->SetGlobalAlpha(savedAlpha * a);
    const bool colourChanged = (item.m_colour & 0x00FFFFFFu) != 0x00FFFFFFu;
    if (colourChanged)
        game->SetGlobalColour(&item.m_colour);
    mesh->Render(reinterpret_cast<uintptr_t>(&item.m_transform), 0);
    game->SetRenderFlags(savedFlags);
    if (alphaChanged)
        game->SetGlobalAlpha(savedAlpha);
    if (colourChanged)
        game->SetGlobalColour(&savedColour);
}

uint32_t ParticleRenderList::PackColour(const uint8_t colour[4])
{
    uint32_t word;
    // Copies the bytes in memory order: on a little-endian machine 255, 0, 0, 128 becomes
    // 0x800000FF, which puts alpha in the top byte where DrawMesh reads it.
    std::memcpy(&word, colour, 4);
    return word;
}

void RotatePoint2D(float out[2], float x, float y, float sin, float cos)
{
    out[0] = x * cos - y * sin;
    out[1] = x * sin + y * cos;
}

// The anchor names the point of the quad that sits at the origin, and the roll turns the quad
// about that point. With half sizes 2 and 1, kTopLeft spans x from 0 to 4 and y from -2 to 0; a
// quarter turn takes the corner (4, 0) to about (0, 4).
void ParticleRenderList::QuadCorners(
    ParticleRenderItem* item, int32_t anchor, float hx, float hy, float roll, bool centreOutside)
{
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    if ((anchor < kTopLeft || anchor > kBottomRight) && centreOutside)
        anchor = kCenter;
    switch (anchor) {
    case kTopLeft: x0 = 0, x1 = 2 * hx, y0 = -2 * hy, y1 = 0; break;
    case kTopMid: x0 = -hx, x1 = hx, y0 = -2 * hy, y1 = 0; break;
    case kTopRight: x0 = -2 * hx, x1 = 0, y0 = -2 * hy, y1 = 0; break;
    case kMidLeft: x0 = 0, x1 = 2 * hx, y0 = -hy, y1 = hy; break;
    case kCenter: x0 = -hx, x1 = hx, y0 = -hy, y1 = hy; break;
    case kMidRight: x0 = -2 * hx, x1 = 0, y0 = -hy, y1 = hy; break;
    case kBottomLeft: x0 = 0, x1 = 2 * hx, y0 = 0, y1 = 2 * hy; break;
    case kBottomMid: x0 = -hx, x1 = hx, y0 = 0, y1 = 2 * hy; break;
    case kBottomRight: x0 = -2 * hx, x1 = 0, y0 = 0, y1 = 2 * hy; break;
    // Without centreOutside, an anchor outside the table leaves all four corners at the origin, a
    // quad with no area.
    default: break;
    }
    const float corners[4][2] = { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
    const bool rolls = std::fabs(roll) > 0.00001f;
    const float c = rolls ? std::cos(roll) : 1.0f;
    const float s = rolls ? std::sin(roll) : 0.0f;
    for (int32_t k = 0; k < 4; ++k) {
        if (rolls) {
            RotatePoint2D(item->m_corners[k], corners[k][0], corners[k][1], s, c);
        } else {
            item->m_corners[k][0] = corners[k][0];
            item->m_corners[k][1] = corners[k][1];
        }
    }
}
