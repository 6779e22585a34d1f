// The trail side of drawing: segments become render items of edges.
#include "Shared/Particle/Swoosh/Swoosh.h"

#include <cmath>

#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"

namespace {

// A colour channel as a byte: truncated, held inside 0-255 (non-finite: 0).
uint32_t ChannelByte(float value)
{
    // The negated test also sends NaN to 0, since comparisons with NaN are false.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : uint32_t(value);
}

float Blend(float start, float end, float position)
{
    // Position 0, the oldest sample, gives end and position 1 gives start: from start 200 to end
    // 100, position 0.25 gives 125.
    return start == end ? start : end + (start - end) * position;
}

} // namespace

void Swoosh::BuildRenderItems()
{
    SwooshRenderList* list = m_manager ? m_manager->m_renderList : nullptr;
    if (!list || m_dead || !m_visible || m_samples.size() < 2)
        return;
    // These offsets depend on the camera, so they are rebuilt on each call, before EmitEdge reads
    // them.
    if (m_faceCamera)
        AlignToScreen();
    const float total = m_totalLength;
    float travelled = 0.0f;
    int32_t segment = 0;
    // The newest sample is not complete: the last segment drawn ends at the
    // sample before it.
    for (size_t i = 0; i + 2 < m_samples.size(); ++i) {
        SwooshSample& p = m_samples[i];
        SwooshSample& q = m_samples[i + 1];
        // With lengths 2 and 3 and a total of 10, the second segment runs from 0.2 to 0.5. A total
        // of 0 puts both ends at 0 instead of dividing by it.
        p.trailPosition = total > 0.0f ? travelled / total : 0.0f;
        q.trailPosition = total > 0.0f ? (travelled + p.length) / total : 0.0f;
        // EmitSegment takes an item without checking, so room is tested first. Segments go from
        // oldest to newest, so a full list drops the newest ones.
        if (!list->HasRoom())
            return;
        EmitSegment(segment == 0, p, q, travelled, segment);
        travelled += p.length;
        ++segment;
    }
}

void Swoosh::AlignToScreen()
{
    const Matrix& camera = m_manager->m_camera;
    const Vec3 eye{camera.m[3][0], camera.m[3][1], camera.m[3][2]};
    const bool scaled = m_definition->useScale != 0;
    for (size_t i = 0; i + 1 < m_samples.size(); ++i) {
        SwooshSample& p = m_samples[i];
        // The direction from this sample to the next is stored in the next one, which is why the
        // loop stops before the newest.
        Vec3 d = m_samples[i + 1].forward;
        d.TryNormalize();
        const Vec3 toCamera = eye - p.position;
        Vec3 side;
        // The cross product is perpendicular to both the heading and the line to the eye, so the
        // ribbon turns its flat side to the camera.
        d.Cross(toCamera, side);
        side.TryNormalize();
        float w = p.size;
        if (scaled)
            w *= p.scale.z * p.scale.x;
        // The size is applied here and the results are world positions; the ribbon is 2 * w wide,
        // so an unscaled size of 1.5 gives 3.
        p.offsets[0] = p.position - side * w;
        p.offsets[1] = p.position + side * w;
        p.offsetCount = 2;
    }
}

void Swoosh::EmitSegment(bool first, SwooshSample& p, SwooshSample& q, float start, int32_t segment)
{
    const SwooshDefinition& d = *m_definition;
    SwooshRenderItem* item = m_manager->m_renderList->TakeItem();
    item->trail = this;
    // EmitEdge uses this count as its write index, so it must start at 0.
    item->edgeCount = 0;
    // Runs before any edge is emitted, because EmitEdge copies the U of both samples.
    if (d.textureType != 2)
        ComputeTextureU(first, p, q, start, p.length, segment);
    // A definition the trails cannot draw keeps its (empty) item.
    if (!d.drawable)
        return;
    const int32_t verts = d.verts;
    // A tube takes verts + 1 edges, the last repeating point 0 to close it, so verts must stay
    // below kMaxEdges. With 3 points the edges are 0, 1, 2, 0.
    if (d.shape == 0 && verts >= 1 && verts < SwooshRenderItem::kMaxEdges) {
        for (int32_t k = 0; k <= verts; ++k)
            EmitEdge(item, p, q, k, k == 0);
    } else if (d.shape == 1 && verts >= 2 && verts <= SwooshRenderItem::kMaxEdges) {
        // Each ribbon joins a point to its opposite and starts its own strip: 4 points give the
        // pairs 0-2 and 1-3.
        const int32_t half = verts / 2;
        for (int32_t i = 0; i < half; ++i) {
            EmitEdge(item, p, q, i, true);
            EmitEdge(item, p, q, i + half, false);
        }
    }
}

void Swoosh::EmitEdge(SwooshRenderItem* item, const SwooshSample& p, const SwooshSample& q, int32_t k,
    bool stripStart) const
{
    const SwooshDefinition& d = *m_definition;
    const int32_t verts = d.verts;
    const int32_t m = k % verts;
    SwooshEdge& e = item->edges[item->edgeCount++];
    e.stripStart = stripStart ? 1 : 0;
    // Points beyond a sample's offsets (a hot-point trail outside swipe
    // mode has none) sit on the sample itself.
    const Vec3 zero{0.0f, 0.0f, 0.0f};
    const Vec3& pOffset = m < p.offsetCount ? p.offsets[m] : zero;
    const Vec3& qOffset = m < q.offsetCount ? q.offsets[m] : zero;
    if (m_faceCamera) {
        // AlignToScreen has already applied position and size, so neither is added again here.
        e.positionA = m < p.offsetCount ? pOffset : p.position;
        e.positionB = m < q.offsetCount ? qOffset : q.position;
    } else {
        e.positionA = p.position + pOffset * p.size;
        e.positionB = q.position + qOffset * q.size;
    }
    if (d.textureType != 2) {
        e.uA = p.textureU;
        e.uB = q.textureU;
        // Uses k before wrapping, so the closing edge of a tube gets 1 rather than 0 and the
        // texture runs once around.
        if (d.shape == 0)
            e.v = float(k) / float(verts);
        else if (d.shape == 1)
            e.v = m < verts / 2 ? 0.0f : 1.0f;
        else
            e.v = 0.0f;
    }
    e.colourA = VertexColour(p, m);
    e.colourB = VertexColour(q, m);
}

void Swoosh::ComputeTextureU(bool first, SwooshSample& p, SwooshSample& q, float start, float length,
    int32_t segment) const
{
    const SwooshDefinition& d = *m_definition;
    float uP = p.textureU, uQ = q.textureU;
    switch (d.type) {
    case 0:
        if (m_totalLength > 0.0f) {
            // The tiles stretch over the whole trail: with 2 tiles and a total of 10, a segment
            // from 3 to 5 gets 0.6 to 1.0.
            uP = start / m_totalLength * d.tiles;
            uQ = (start + length) / m_totalLength * d.tiles;
        } else {
            uP = 0.0f;
            uQ = 1.0f;
        }
        break;
    case 1:
        // Fixed to the world as the tail expires.
        uP = (start + m_expiredLength) / d.textureWidth;
        uQ = (start + m_expiredLength + length) / d.textureWidth;
        break;
    case 2: {
        // Goes by segment count, not length: 5 samples and 1 tile give a span of 4, so segment 1
        // runs from 0.25 to 0.5.
        const float span = d.tiles * float(m_samples.size() - 1);
        uP = float(segment) / span;
        uQ = float(segment + 1) / span;
        break;
    }
    default:
        return;
    }
    // P of a later segment is the Q of the one before.
    if (first)
        p.textureU = std::isfinite(uP) ? uP : 0.0f;
    q.textureU = std::isfinite(uQ) ? uQ : 0.0f;
}

uint32_t Swoosh::VertexColour(const SwooshSample& sample, int32_t m) const
{
    const SwooshDefinition& d = *m_definition;
    const float position = sample.trailPosition;
    const int32_t entry = m >= 0 && m < SwooshDefinition::kColours ? m : 0;
    const float* start = d.startChannels[entry];
    const float* end = d.endChannels[entry];
    // Without the colour and vertex alpha flags a point stays opaque white before the fades.
    float blue = 255.0f, green = 255.0f, red = 255.0f, alpha = 255.0f;
    if (d.useColour) {
        blue = Blend(start[0], end[0], position);
        green = Blend(start[1], end[1], position);
        red = Blend(start[2], end[2], position);
    }
    if (d.useVertexAlpha)
        alpha = Blend(start[3], end[3], position);
    if (d.fadeAll)
        alpha *= m_alphaFactor;
    // The fades multiply: alpha 200 with a trail factor of 0.5 and a sample alpha of 0.5 leaves
    // 50.
    alpha *= sample.alpha;
    return ChannelByte(blue) | ChannelByte(green) << 8 | ChannelByte(red) << 16 | ChannelByte(alpha) << 24;
}
