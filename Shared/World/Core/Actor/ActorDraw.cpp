// Drawing an actor: distance fade, alpha and render flags, morph weights,
// the blob shadow; and the pausing of its attached effects with it.
#include "Shared/World/Core/Actor/Actor.h"

#include <bit>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/ActorDrawSettings.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Core/Services/VisualServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

// One shared record, built on the first call, so the switches and the drawn count are common to
// all actors.
ActorDrawSettings& GetActorDrawSettings()
{
    static ActorDrawSettings settings;
    return settings;
}

namespace {

constexpr float kDegrees = 0.017453292f;

float DefaultFadeNear()
{
    return g_game ? g_game->GetDefaultFadeNearDistance() : 0.0f;
}

float DefaultFadeFar()
{
    return g_game ? g_game->GetDefaultFadeFarDistance() : 0.0f;
}

} // namespace

void Actor::Draw()
{
    // Cleared before the early return, so an actor that is not drawn does not keep the mark of its
    // last drawing.
    drawn = 0;
    Camera* camera = level ? level->currentCamera : nullptr;
    float fade = camera ? ComputeDistanceFade(camera) : 1.0f;
    // The fade is a square, so 1/256 is reached at one sixteenth of the fade range. Returning here
    // leaves out the shadow and the children too.
    if (!(stateFlags & kStateVisible) || !alive || fade < 1.0f / 256.0f) {
        if (!(behaviourFlags & kBehaviourEffectsWhileHidden))
            SetEffectsPaused(true);
        return;
    }
    SetEffectsPaused(false);

    ActorDrawSettings& settings = GetActorDrawSettings();
    ++settings.drawnActors;
    UpdateWorldTransform();
    drawn = 1;

    // Both values are saved now and put back before the shadow and the children are drawn, so
    // those do not inherit this actor's flags or alpha.
    uint32_t savedFlags = g_game ? g_game->renderFlags : 0;
    float savedAlpha = g_game ? g_game->globalAlpha : 1.0f;
    float alpha = fade * GetAlpha();
    if (g_game) {
        if (renderState && renderState->renderFlags != 0) {
            uint32_t flags = renderState->renderFlags;
            // Bit 1 adds 0x5000000, and bit 2 chooses between 0x50000 and 0x30000: flags 1 give
            // 0x5030000, and flags 3 give 0x5050000.
            g_game->SetRenderFlags(((flags & 1) ? 0x5000000u : 0u) | ((flags & 2) ? 0x50000u : 0x30000u));
        }
        // Multiplied with the saved alpha, not put in its place: a fade of 0.25 on an actor alpha
        // of 0.5 under a global 0.8 draws at 0.1.
        if (alpha != 1.0f)
            g_game->SetGlobalAlpha(alpha * savedAlpha);
    }

    bool world = (category & kCategoryWorld2) != 0;
    // These switches hide the actor's own visual alone; its shadow and children are still drawn.
    bool shown = settings.drawActors && (world ? settings.drawWorld : settings.drawOthers);
    MeshInstanceInterface* mesh = visual ? visual->GetMeshInstance() : nullptr;
    VisualServices* services = Visuals();
    if (shown && visual) {
        if (mesh && services) {
            services->SetViewDistance(mesh, camera ? Sqrt(DistanceSquaredTo(camera->position)) : 0.0f);
            if (world)
                services->MarkWorldDrawn(mesh);
            if (renderState && renderState->morphWeights)
                for (const MorphWeight& morph : *renderState->morphWeights)
                    services->SetMorphWeight(mesh, morph.morphId, morph.weight);
        }
        // The matrix reference may point into scratch, and its address is passed on as a number,
        // so scratch has to outlive the Render call. The time is passed as the raw bits of the
        // float, not as a converted integer.
        Matrix scratch;
        const Matrix& matrix = GetWorldMatrixEx(scratch);
        visual->Render(reinterpret_cast<uintptr_t>(&matrix), std::bit_cast<uint32_t>(timeAlive));
        // The weights go back to 1, so they hold for this one Render and do not stay on the mesh.
        if (mesh && services && renderState && renderState->morphWeights)
            for (const MorphWeight& morph : *renderState->morphWeights)
                services->SetMorphWeight(mesh, morph.morphId, 1.0f);
    }

    if (g_game) {
        g_game->renderFlags = savedFlags;
        if (g_game->globalAlpha != savedAlpha)
            g_game->SetGlobalAlpha(savedAlpha);
    }
    if ((behaviourFlags & kBehaviourBlobShadow) && (stateFlags & kStateBlobShadow) && !(stateFlags & kStateNoShadow))
        DrawShadow();
    if (firstChild)
        DrawChildren();
}

// Returns 1 up to an inner distance, 0 from an outer one, and the square of a linear ramp between.
// With near 10, far 20 and a camera scale of 1 the limits are 15 and 45, so a distance of 30 gives
// 0.5 squared, 0.25.
float Actor::ComputeDistanceFade(Camera* camera)
{
    if (behaviourFlags & kBehaviourNoFade)
        return 1.0f;
    float nearDistance = renderState ? renderState->fadeNear : DefaultFadeNear();
    float scale = camera ? camera->GetFadeDistance() : 0.0f;
    // This also guards the null camera: its scale is 0, so the method returns before the camera is
    // dereferenced.
    if (nearDistance <= 0.0f || !(scale > 0.0f))
        return 1.0f;
    float d2 = DistanceSquaredTo(camera->position) / (scale * scale);
    float farDistance = renderState ? renderState->fadeFar : DefaultFadeFar();
    float inner = 1.5f * nearDistance;
    float outer = 2.25f * farDistance;
    if (d2 <= inner * inner)
        return 1.0f;
    // If the outer limit is not beyond the inner one, whatever passed the first test returns here,
    // so the division below cannot be by zero.
    if (d2 >= outer * outer)
        return 0.0f;
    float f = (outer - Sqrt(d2)) / (outer - inner);
    return f * f;
}

void Actor::DrawShadow()
{
    ShadowComponent* shadow = extras ? extras->shadow : nullptr;
    VisualServices* services = Visuals();
    if (!shadow || !GetActorDrawSettings().shadows || !level || !services)
        return;
    ContactRecord contact;
    // The ray runs straight down from the actor for a_shh units. If it hits nothing there is no
    // shadow.
    if (!level->CastRay(&contact, this, 0x102, position, Vec3{0.0f, -shadow->a_shh, 0.0f}, 0.0f))
        return;
    // A line cast: the place along the ray is the point hit.
    Vec3 centre = contact.GetPosition() + Vec3{0.0f, 0.02f, 0.0f};
    // The size runs from 1 at the actor to a_shs at the far end of the ray: with a_shs 0.5, a hit
    // at t 0.5 gives 0.75. A negative a_shs could push it below zero, hence the clamp.
    float size = (shadow->a_shs - 1.0f) * contact.m_hit.t + 1.0f;
    if (size < 0.0f)
        size = 0.0f;
    float halfWidth = size * shadow->a_shw * scale.x;
    float halfLength = size * shadow->a_shl * scale.z;
    // The corners go round the edge in order, which the triangle indices further down rely on.
    const Vec3 corners[4] = {{-halfWidth, 0.0f, -halfLength},
                             {halfWidth, 0.0f, -halfLength},
                             {halfWidth, 0.0f, halfLength},
                             {-halfWidth, 0.0f, halfLength}};

    void* texture = g_game ? g_game->GetShadowTexture(0) : nullptr;
    if (texture) {
        // Tilted with the surface: the normal's pitch plus 90 degrees, at
        // most 45 degrees either way, and turned to its yaw.
        const Vec3& normal = contact.GetNormal();
        float horizontal = Sqrt(normal.x * normal.x + normal.z * normal.z);
        // Level ground has normal (0,1,0), which gives -90 + 90 = 0 and a flat quad. A 45 degree
        // slope gives 45, and an upright wall gives 90, which is cut to 45.
        float tilt = ATan2(-normal.y, horizontal) + 90.0f * kDegrees;
        if (tilt > 45.0f * kDegrees)
            tilt = 45.0f * kDegrees;
        if (tilt < -45.0f * kDegrees)
            tilt = -45.0f * kDegrees;
        Matrix turn;
        turn.SetRotationXYZ(Vec3{tilt, ATan2(normal.x, normal.z), 0.0f});
        Vec3 quad[4];
        for (int i = 0; i < 4; ++i) {
            // The corners are turned about the origin and moved to the centre afterwards; the
            // other order would swing the shadow away from its place.
            turn.TransformVector(quad[i], corners[i]);
            quad[i] += centre;
        }
        services->DrawShadowQuad(texture, quad);
        return;
    }
    // Without a texture the shadow is drawn with a material instead, flat and without the tilt. A
    // negative index means there is none.
    int32_t material = g_game ? g_game->GetShadowTextureIndex() : -1;
    if (material < 0)
        return;
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    Vec3 triangles[6];
    for (int i = 0; i < 6; ++i)
        triangles[i] = centre + corners[kOrder[i]];
    services->DrawShadowTriangles(material, triangles);
}

void Actor::SetAlpha(float alpha)
{
    // An actor without a record already counts as fully opaque, so asking for 1 does not create
    // one.
    if (!renderState && alpha == 1.0f)
        return;
    if (ActorRenderState* record = GetRenderState())
        record->alpha = alpha;
}

float Actor::GetAlpha() const
{
    return renderState ? renderState->alpha : 1.0f;
}

void Actor::SetMorphWeight(int32_t morphId, float weight)
{
    if (morphId < 0)
        return;
    if (renderState && renderState->morphWeights) {
        // An entry that exists is changed in place, so an id appears once in the list and Draw
        // does not set it twice.
        for (MorphWeight& morph : *renderState->morphWeights) {
            if (morph.morphId == morphId) {
                morph.weight = weight;
                return;
            }
        }
    }
    ActorRenderState* record = GetRenderState();
    if (!record)
        return;
    // The list is made with the first weight. If it or the render state cannot be allocated, the
    // weight is dropped silently.
    if (!record->morphWeights)
        record->morphWeights = WorldNew<Vector<MorphWeight>>();
    if (record->morphWeights)
        record->morphWeights->PushBack(MorphWeight{morphId, weight});
}
