/*
 * Places a light each frame on whichever target was attached last, and switches it by its scale
 * rather than by a flag. The creator fills the public fields and calls the setters first, then
 * Initialise starts the countdown and looks up the hot point, and Update moves and blinks the
 * light from there. At most one of the two target links is set, and Update tells by an empty actor
 * link that it should look at the particle.
 */
#include "Game/Actors/Attached/AttachedLight.h"

#include <cstdint>

#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"

const ClassInfo AttachedLight::s_classInfo = {&Light::s_classInfo};

AttachedLight::AttachedLight()
{
    m_countdown.listener = &m_timerCallback;
    SetKind(kKind);
    // The engine keeps light-category actors in its special list.
    category |= kCategoryLight;
}

AttachedLight::~AttachedLight()
{
    m_followedActor.Clear();
    m_followedParticle.Clear();
}

const ClassInfo* AttachedLight::GetClassInfo() const
{
    return &s_classInfo;
}

void AttachedLight::SetLightColor(uint32_t packed)
{
    m_lightColour = ColourFromPacked(packed);
    SetColour(m_lightColour);
}

void AttachedLight::SetSpecularColor(uint32_t packed)
{
    m_specularColour = ColourFromPacked(packed);
    SetSpecularColour(m_specularColour);
}

void AttachedLight::SetIntensity(float intensity)
{
    // The stored colours are scaled in place, so calls add up: 0.5 twice leaves a quarter of the
    // colour.
    m_lightColour *= intensity;
    m_specularColour *= intensity;
    SetColour(m_lightColour);
    SetSpecularColour(m_specularColour);
    Light::SetIntensity(intensity);
}

void AttachedLight::SetRadius(float radius)
{
    SetScale(radius, radius, radius);
    // Kept apart from the scale, because a blink sets scale.x to 0 and needs the radius to turn
    // the light on again.
    m_radius = radius;
}

void AttachedLight::AttachToActor(Actor* actor)
{
    m_followedActor.Set(actor);
    m_followedParticle.Clear();
}

void AttachedLight::AttachToParticle(Particle* particle)
{
    m_followedActor.Clear();
    m_followedParticle.Set(particle);
}

void AttachedLight::Initialise()
{
    // The hot point stays at -1 without an actor or its type, and Update then uses the actor's own
    // position.
    m_countdown.elapsed = 0.0f;
    m_countdown.duration = lifetime > 0.0f ? lifetime : Countdown::kNoDuration;
    m_countdown.Start();
    if (attached) {
        Actor* actor = m_followedActor.Get();
        ActorType* actorType = actor ? actor->GetType() : nullptr;
        if (actorType)
            m_hotPoint = actorType->FindHotPoint(hotPointName.CStr());
    }
    Light::Initialise();
}

void AttachedLight::Update(float dt)
{
    m_countdown.Advance(dt);
    if (attached) {
        if (Actor* actor = m_followedActor.Get()) {
            if (actor->deletePending) {
                Destroy();
                return;
            }
            if (m_hotPoint >= 0) {
                Matrix hot;
                actor->GetHotPointMatrix(m_hotPoint, hot);
                SetPosition(Vec3{hot.m[3][0], hot.m[3][1], hot.m[3][2]});
            } else {
                SetPosition(actor->position);
            }
        } else {
            // Following a particle, or an actor that is gone.
            Particle* particle = m_followedParticle.Get();
            // With attached set and neither link filled, the light goes in its first update.
            if (!particle || !particle->IsAlive()) {
                Destroy();
                return;
            }
            SetPosition(particle->GetPosition());
        }
    }
    // One toggle a frame at most, each a tenth sooner than the last; an
    // even number of them leaves the light on. Twice a script's count may be
    // no int.
    if (int64_t(m_blinkToggles) < 2 * int64_t(blinkCount) &&
        float(m_blinkToggles + 1) * blinkInterval < m_countdown.elapsed) {
        // Written directly: the scale setter keeps every axis at least 0.01.
        scale.x = scale.x > 0.0f ? 0.0f : m_radius;
        // The setter was bypassed, so the dirty bit has to be raised by hand.
        transformDirty |= kDirtyScale;
        ++m_blinkToggles;
        // The shrunken interval is multiplied by the toggle's number: from 1 s, toggles fall due
        // at 1, 1.8, 2.43 and 2.916 s. From the eleventh on the product falls, so they come one a
        // frame.
        blinkInterval *= kBlinkSpeedUp;
    }
    Light::Update(dt);
}
