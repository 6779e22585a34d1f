/*
 * Draws a textured rectangle on the screen from a set of frames, each holding a texture it must
 * give back. Drawing picks the area the position is a fraction of, either the current camera's
 * viewport or the whole screen, shifts the rectangle by its hot point and sends it through a
 * sprite run. The run is shared when one is already open; otherwise the draw opens its own. Both
 * public draw calls end in DrawFrame, which leaves without drawing when the frame, its texture or
 * the current camera is absent.
 */
#include "Game/Shell/Screen/CScreenSprite.h"

#include <optional>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Shell/Screen/DrawStats.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Shell/Screen/SpriteRun.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Indexed by hot point, three to a row: the picture moves left and up by this share of its size.
// Point 4 of a 64 x 32 picture gives -32 and -16.
constexpr float kOffsetX[CScreenSprite::kHotPoints] = {0.0f, -0.5f, -1.0f, 0.0f, -0.5f, -1.0f, 0.0f, -0.5f, -1.0f};
constexpr float kOffsetY[CScreenSprite::kHotPoints] = {0.0f, 0.0f, 0.0f, -0.5f, -0.5f, -0.5f, -1.0f, -1.0f, -1.0f};

void ReleaseSlot(int32_t texture)
{
    if (texture == -1)
        return;
    // The manager may be absent, in which case there is nothing to hand the texture back to.
    if (MaterialManager* materials = MaterialManager::Get())
        materials->ReleaseTexture(texture);
}

} // namespace

CScreenSprite::CScreenSprite(int32_t count)
{
    // New frames hold texture -1, so nothing is drawn until one is loaded and currentFrame is set.
    if (count > 0)
        frames.Resize(size_t(count), Frame{});
}

CScreenSprite::~CScreenSprite()
{
    for (size_t i = 0; i < frames.Count(); ++i)
        ReleaseSlot(frames[i].texture);
}

void CScreenSprite::Update(float) {}

void CScreenSprite::Draw()
{
    if (visible)
        DrawFrame(hotPoint, x, y, currentFrame, alpha, scaleX, scaleY);
}

void CScreenSprite::DrawWithAlpha(float drawAlpha)
{
    DrawFrame(hotPoint, x, y, currentFrame, drawAlpha, scaleX, scaleY);
}

bool CScreenSprite::SetTexture(int32_t frame, const char* path)
{
    if (frame < 0 || size_t(frame) >= frames.Count())
        return false;
    char resolved[Game::kPathCapacity] = {};
    if (g_game)
        g_game->ResolvePath(path ? path : "", resolved);
    const char* name = g_game ? resolved : (path ? path : "");
    int32_t texture = -1, width = 0, height = 0;
    if (MaterialManager* materials = MaterialManager::Get())
        texture = materials->LoadTexture(name, &width, &height);
    Frame& slot = frames[size_t(frame)];
    // The old texture goes even when the load failed; the slot then holds -1 and the frame draws
    // nothing.
    ReleaseSlot(slot.texture);
    slot = Frame{texture, width, height};
    return texture != -1;
}

void CScreenSprite::SetPosition(float newX, float newY)
{
    x = newX;
    y = newY;
}

void CScreenSprite::SetScale(float sx, float sy)
{
    scaleX = sx;
    scaleY = sy;
}

void CScreenSprite::SetPositionAndScale(float newX, float newY, float sx, float sy)
{
    SetPosition(newX, newY);
    SetScale(sx, sy);
}

void CScreenSprite::InsertFrames(int32_t at, int32_t count)
{
    if (count <= 0)
        return;
    if (at < 0)
        at = 0;
    // A position past the end is pulled back to the end, so the empty frames are appended.
    if (size_t(at) > frames.Count())
        at = int32_t(frames.Count());
    frames.InsertCopies(size_t(at), size_t(count), Frame{});
}

void CScreenSprite::SetUVRect(float left, float top, float right, float bottom)
{
    leftU = left;
    topV = top;
    rightU = right;
    bottomV = bottom;
}

void CScreenSprite::ComputePosition(int32_t point, float w, float h, float* dx, float* dy)
{
    if (point < 0 || point >= kHotPoints)
        Fatal("CScreenSprite::ComputePosition... hotPoint == '%d'???", point);
    *dx = kOffsetX[point] * w;
    *dy = kOffsetY[point] * h;
}

void CScreenSprite::DrawFrame(int32_t point, float px, float py, int32_t frame, float drawAlpha, float sx, float sy)
{
    if (frame < 0 || size_t(frame) >= frames.Count())
        return;
    const Frame& f = frames[size_t(frame)];
    if (f.texture == -1)
        return;
    CameraView* current = ScreenDraw::CurrentCamera();
    if (!current)
        return;
    Level* level = g_game ? g_game->GetCurrentLevel() : nullptr;
    Camera* camera = level ? level->currentCamera : nullptr;
    bool fullScreen = !camera;
    // A sprite that is not view relative would otherwise appear once for every camera rendered. A
    // non-null camera implies a non-null level here.
    if (camera && !viewRelative) {
        // Drawn once a frame: while the camera drawn last renders.
        if (level->GetCamera(0) != camera)
            return;
        fullScreen = true;
    }
    // A sprite drawn alone is a run of its own.
    std::optional<SpriteRun> alone;
    // Declared at function level so that the run lasts until the rectangle has been drawn and ends
    // on return.
    if (!SpriteRun::Current())
        alone.emplace();
    SpriteRun& run = *SpriteRun::Current();
    int32_t left = 0, top = 0, right = ScreenDraw::ScreenWidth(), bottom = ScreenDraw::ScreenHeight();
    if (fullScreen) {
        run.UseWholeScreen(*current);
    } else {
        run.UseViewCamera();
        current->GetViewport(&left, &top, &right, &bottom);
    }
    const float width = float(f.width) * sx, height = float(f.height) * sy;
    float dx = 0.0f, dy = 0.0f;
    ComputePosition(point, width, height, &dx, &dy);
    // In a viewport from 100 to 500, a position of 0.5 with a centred picture 64 wide gives 100 +
    // 200 - 32 = 268.
    const float drawX = float(left) + float(right - left) * px + dx;
    const float drawY = float(top) + float(bottom - top) * py + dy;

    DrawStats::AddPrimitives(2);
    if (MaterialManager* materials = MaterialManager::Get())
        materials->ApplyMaterial(f.texture, 0, g_game ? g_game->GetLevelTime() : 0.0f, 0);
    run.UseSpriteMode();
    if (Win32DX8_VRAM* memory = run.VideoMemory())
        memory->ClearTextureWrap();
    const float byte = drawAlpha * 255.0f;
    // Clamped before the cast, since a negative float has no defined unsigned value and 256 would
    // be shifted out of the top byte. An alpha of 0.5 gives 127, so the colour is 0x7FFFFFFF; the
    // white leaves the texture's own colours unchanged.
    const uint32_t colour = 0x00FFFFFFu | (uint32_t(byte > 0.0f ? (byte < 255.0f ? byte : 255.0f) : 0.0f) << 24);
    if (Win32DX8_Draw* draw = run.Drawing())
        draw->DrawTexturedRectangle(drawX, drawY, 0.0f, width, height, leftU, topV, rightU, bottomV, colour);
}
