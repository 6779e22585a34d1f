/*
 * Shares draw mode and camera changes among the sprites drawn while a run is open. The outermost
 * SpriteRun registers itself in g_open, sprites reach it through Current, and its destructor
 * undoes what was changed. This state is global and has no locking, so runs belong on one thread.
 */
#include "Game/Shell/Screen/SpriteRun.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Shared/System/CameraView.h"

namespace {

SpriteRun* g_open = nullptr;
// Runs do not nest, so the camera the whole screen stands in for is kept
// here rather than in every run.
CameraView g_replaced;
bool g_replacing = false;

} // namespace

SpriteRun::SpriteRun()
{
    if (g_open)
        return;
    g_open = this;
    m_outer = true;
    m_draw = ScreenDraw::Drawing();
    Win32DX8_Engine* engine = ScreenDraw::Engine();
    m_memory = engine ? dynamic_cast<Win32DX8_VRAM*>(engine->VideoMemory()) : nullptr;
    if (m_draw)
        m_draw->BeginRectangleRun();
}

SpriteRun::~SpriteRun()
{
    // An inner run changed nothing, so it must leave g_open and the outer run's state alone.
    if (!m_outer)
        return;
    if (m_draw)
        m_draw->EndRectangleRun();
    if (m_spriteMode && m_draw)
        m_draw->SetMode(CScreenSprite::kRestoredMode);
    UseViewCamera();
    g_open = nullptr;
}

SpriteRun* SpriteRun::Current()
{
    return g_open;
}

void SpriteRun::UseSpriteMode()
{
    if (m_spriteMode)
        return;
    if (m_draw)
        m_draw->SetMode(CScreenSprite::kSpriteMode);
    m_spriteMode = true;
}

void SpriteRun::UseWholeScreen(const CameraView& current)
{
    // A repeated call must not save again, or g_replaced would take the whole-screen camera and
    // the view's own would be lost.
    if (g_replacing)
        return;
    g_replaced = current;
    g_replacing = true;
    CameraView whole = current;
    whole.SetViewport(0, 0, ScreenDraw::ScreenWidth(), ScreenDraw::ScreenHeight());
    ScreenDraw::SetCamera(whole);
}

void SpriteRun::UseViewCamera()
{
    if (!g_replacing)
        return;
    g_replacing = false;
    ScreenDraw::SetCamera(g_replaced);
}
