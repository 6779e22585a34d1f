/*
 * Runs a timed colour tint as a small state machine. Setup turns the three durations into
 * deadlines on one clock; Update advances that clock, moves the state on and sets the alpha. Draw
 * then asks StrengthFor how much of that alpha the level's current camera gets, and fills that
 * camera's viewport with the packed colour. Update also hands the alpha to the renderer as a text
 * fade, which the destructor takes back.
 */
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

#include <algorithm>

#include "Shared/System/CameraView.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo ScreenFlash::s_classInfo = {&Actor::s_classInfo};

namespace {

// Within [0, peak] whatever the times were.
float Bounded(float alpha, float peak)
{
    return std::max(0.0f, std::min(alpha, peak));
}

// Clamped to [0, 1] first; not a number counts as 0.
uint32_t Byte(float unit)
{
    const float clamped = unit > 0.0f ? (unit < 1.0f ? unit : 1.0f) : 0.0f;
    return uint32_t(clamped * 255.0f);
}

} // namespace

ScreenFlash::ScreenFlash(float red, float green, float blue, float peakAlpha, float holdTime, float fadeInTime,
                         float fadeOutTime, float radius, Camera* viewer)
    : Actor("ScreenFlash", "ScreenFlash", nullptr)
{
    Setup(red, green, blue, peakAlpha, holdTime, fadeInTime, fadeOutTime, radius);
    // Must follow Setup, which clears the viewer. The flag remembers that a viewer was asked for,
    // so a reference that has since gone empty is not mistaken for "no limit".
    m_viewer.Set(viewer);
    m_hasViewer = viewer != nullptr;
}

ScreenFlash::~ScreenFlash()
{
    // The last update destroys the actor without setting the fade again, so the text is put back
    // to full strength here.
    if (RenderServices* render = Rendering())
        render->SetTextFade(nullptr, 1.0f);
}

const ClassInfo* ScreenFlash::GetClassInfo() const
{
    return &s_classInfo;
}

void ScreenFlash::Setup(float red, float green, float blue, float peakAlpha, float holdTime, float fadeInTime,
                        float fadeOutTime, float radius)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_peakAlpha = peakAlpha;
    m_holdTime = holdTime;
    m_fadeInTime = fadeInTime;
    m_fadeOutTime = fadeOutTime;
    m_radius = radius;
    // Both deadlines count from the start of the flash: fade-in 0.5, hold 1 and fade-out 0.5 give
    // a hold end of 1.5 and an end of 2.
    m_holdEnd = fadeInTime + holdTime;
    m_endTime = m_holdEnd + fadeOutTime;
    m_clock = 0.0f;
    m_viewer.Clear();
    m_hasViewer = false;
    // Without a fade-in the flash starts at its peak, and Update never divides by a zero fade-in
    // time.
    if (fadeInTime != 0.0f) {
        m_state = kFadingIn;
        m_alpha = 0.0f;
    } else {
        m_state = kHolding;
        m_alpha = peakAlpha;
    }
    drawLayer = kDrawLayer;
    stateFlags |= kStateAlwaysUpdate;
}

void ScreenFlash::StartFadeOut(float time)
{
    m_holdTime = time;
    m_holdEnd = time;
    m_clock = 0.0f;
    // The end moves with the hold: an end left where it was would cut a
    // lengthened hold off without its fade, and keep a shortened one alive
    // and invisible long after its fade.
    m_endTime = m_holdEnd + m_fadeOutTime;
}

Camera* ScreenFlash::GetViewer() const
{
    return static_cast<Camera*>(m_viewer.Get());
}

void ScreenFlash::Update(float dt)
{
    if (m_state == kFinished)
        return;
    m_clock += dt;
    // An update makes at most one state change, so even a zero hold shows the peak until a later
    // update.
    switch (m_state) {
    case kFadingIn:
        if (m_clock >= m_fadeInTime) {
            m_state = kHolding;
            m_alpha = m_peakAlpha;
        } else {
            m_alpha = Bounded(m_clock / m_fadeInTime * m_peakAlpha, m_peakAlpha);
        }
        break;
    case kHolding:
        if (m_clock >= m_holdEnd)
            m_state = kFadingOut;
        break;
    case kFadingOut:
        // The second test also catches a zero fade-out time before the division below.
        if (m_clock >= m_endTime || !(m_fadeOutTime > 0.0f)) {
            m_state = kFinished;
            m_alpha = 0.0f;
            Destroy();
            return;
        }
        // With a hold end of 1.5 and a fade-out of 0.5, a clock of 1.75 gives (0.5 - 0.25) / 0.5,
        // half the peak.
        m_alpha = Bounded((m_fadeOutTime - (m_clock - m_holdEnd)) / m_fadeOutTime * m_peakAlpha, m_peakAlpha);
        break;
    default:
        break;
    }
    if (RenderServices* render = Rendering())
        render->SetTextFade(level, 1.0f - m_alpha);
}

bool ScreenFlash::StrengthFor(Camera* camera, float* strength) const
{
    Camera* viewer = GetViewer();
    if (m_state == kFinished || (m_hasViewer && (!viewer || viewer != camera)))
        return false;
    *strength = m_alpha;
    if (m_radius > 0.0f && camera) {
        // The falloff uses squared distances and needs no root: with radius 10, a camera 5 away
        // gets (100 - 25) / 100, or 0.75 of the alpha. Without a camera the full alpha stands.
        const float r2 = m_radius * m_radius;
        const Vec3 d = camera->position - position;
        const float d2 = d.LengthSquared();
        if (d2 > r2)
            return false;
        *strength = (r2 - d2) / r2 * m_alpha;
    }
    return true;
}

uint32_t ScreenFlash::ColourFor(float strength) const
{
    // Red 1, green 0.5, blue 0 and strength 0.5 pack to 0x7F007FFF, as 0.5 * 255 is cut down to
    // 127.
    return Byte(m_red) | (Byte(m_green) << 8) | (Byte(m_blue) << 16) | (Byte(strength) << 24);
}

void ScreenFlash::Draw()
{
    Camera* camera = level ? level->currentCamera : nullptr;
    float strength = 0.0f;
    if (!StrengthFor(camera, &strength))
        return;
    RenderServices* render = Rendering();
    if (!render)
        return;
    // The camera's viewport, else the whole screen.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = render->GetScreenWidth();
    int32_t height = render->GetScreenHeight();
    if (camera) {
        int32_t right = 0;
        int32_t bottom = 0;
        camera->view.GetViewport(&left, &top, &right, &bottom);
        width = right - left;
        height = bottom - top;
    }
    render->DrawScreenRectangle(left, top, width, height, ColourFor(strength));
}
