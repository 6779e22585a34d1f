/*
 * Searches again at each update for actors ahead of the flight path and marks them on the player's
 * HUD. The constructor makes the sprites once, all hidden; Update hides those last shown, clears
 * the lock and calls FindLocks, which picks one main target and places the sprites through
 * PlaceSprite. The target stays in m_lockTarget until the next Update, and FlightMissiles::Fire
 * reads it there.
 */
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"

#include <cmath>
#include <new>

#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

// Returns null when memory runs out; Hide and PlaceSprite accept a null sprite for that reason.
CScreenSprite* MakeSprite(const char* texture)
{
    auto* sprite = new (std::nothrow) CScreenSprite(1);
    if (!sprite)
        return nullptr;
    sprite->SetTexture(0, texture);
    sprite->currentFrame = 0;
    sprite->hotPoint = CScreenSprite::kCentre;
    sprite->visible = 0;
    return sprite;
}

void Hide(CScreenSprite* sprite)
{
    if (sprite)
        sprite->visible = 0;
}

} // namespace

FlightLockOnDisplay::FlightLockOnDisplay(Player* player)
    : m_player(player)
{
    m_mainLock = MakeSprite(kLockTexture);
    m_specialMini = MakeSprite(kMiniTexture);
    m_specialLock = MakeSprite(kLockTexture);
    for (CScreenSprite*& sprite : m_miniLockSprites)
        sprite = MakeSprite(kMiniTexture);
    if (Hud* hud = player ? player->GetHud() : nullptr) {
        m_hud.Set(hud);
        for (CScreenSprite* sprite : {m_mainLock, m_specialMini, m_specialLock})
            hud->AddSprite(sprite);
        for (CScreenSprite* sprite : m_miniLockSprites)
            hud->AddSprite(sprite);
    }
    // Without a save history the count stays 0, which in single player also keeps the lock search
    // off.
    if (HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst"))
        m_missileCount = PlayerGame::HistoryValue(save, 86);
}

// Sprites are taken off the HUD before they are deleted, so it keeps no dangling pointer. If the
// HUD went first, the weak reference gives null and they are just deleted.
FlightLockOnDisplay::~FlightLockOnDisplay()
{
    Hud* hud = static_cast<Hud*>(m_hud.Get());
    auto drop = [hud](CScreenSprite* sprite) {
        if (hud)
            hud->RemoveSprite(sprite);
        delete sprite;
    };
    drop(m_mainLock);
    drop(m_specialMini);
    drop(m_specialLock);
    for (CScreenSprite* sprite : m_miniLockSprites)
        drop(sprite);
}

void FlightLockOnDisplay::HideMiniLocks()
{
    for (CScreenSprite* sprite : m_miniLockSprites)
        Hide(sprite);
}

void FlightLockOnDisplay::Update(float dt)
{
    if (m_rapidFireTime > 0.0f)
        m_rapidFireTime -= dt;
    Hide(m_mainLock);
    Hide(m_specialMini);
    Hide(m_specialLock);
    for (int32_t i = 0; i < m_miniLocksUsed && i < kMiniLocks; ++i)
        Hide(m_miniLockSprites[i]);
    m_miniLocksUsed = 0;
    m_lockTarget.Clear();
    if (!m_player || m_player->GetCurrentStateIdOrZero() == kDeadState)
        return;
    KavanGame* game = KavanGame::Get();
    const bool multiplayer = game && game->GetRules() && game->GetRules()->IsMultiplayer();
    if (m_missileCount <= 0 && !multiplayer)
        return;
    FindLocks();
}

// Needs a non-null player, and the count and lock already cleared by Update, since it adds to
// them.
void FlightLockOnDisplay::FindLocks()
{
    Level* level = m_player->GetLevel();
    PhysicsBody* body = m_player->GetPhysicsBody();
    Vec3 forward = body ? body->velocity : Vec3 {0.0f, 0.0f, 0.0f};
    const float speed = forward.Length();
    // A player who does not move has no flight direction; this also avoids dividing by zero below.
    if (!level || !(speed > 0.0f))
        return;
    forward = forward * (1.0f / speed);
    // The dot product of unit vectors is the cosine of their angle, so larger means closer to the
    // path: 0.95, about 18 degrees, passes the 25 degree cone (0.906) but not the 7 degree one
    // (0.993).
    const float markCos = std::cos(kMarkCone);
    const float lockCos = std::cos(kLockCone);
    float best = 1e13f;
    GameActor* main = nullptr;
    for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
        if (actor->GetLevel() != level || actor == m_player || !actor->IsAlive() || !actor->IsVisible()
            || actor->m_lTarg == 0 || !actor->health || actor->health->health <= 0.0f)
            continue;
        const Vec3 offset = actor->position - m_player->position;
        const float distance = offset.Length();
        if (distance > kRange || !(distance > 0.0f))
            continue;
        const Vec3 direction = offset * (1.0f / distance);
        const float dot = Dot(forward, direction);
        if (!(dot > markCos) || !(dot > 0.0f))
            continue;
        ContactRecord contact;
        // Another actor hit on the way hides the target; a hit that names no actor does not.
        if (level->CastRay(&contact, m_player, kSightMask, m_player->position, offset, 0.0f)
            && contact.m_other && contact.m_other != actor)
            continue;
        // The margin lets an actor later in the list take the lock though it is slightly farther:
        // with best at 100, one at 105 wins and best becomes 105.
        if (dot > lockCos && distance < best + kCloserBy) {
            main = actor;
            best = distance;
        } else if (actor->m_lTarg == 2) {
            PlaceSprite(m_specialMini, actor);
        } else if (m_miniLocksUsed < kMiniLocks) {
            PlaceSprite(m_miniLockSprites[m_miniLocksUsed++], actor);
        }
    }
    if (!main)
        return;
    m_lockTarget.Set(main);
    PlaceSprite(main->m_lTarg == 2 ? m_specialLock : m_mainLock, main);
}

void FlightLockOnDisplay::PlaceSprite(CScreenSprite* sprite, Actor* actor)
{
    CameraView* view = m_player ? m_player->GetView() : nullptr;
    if (!sprite || !actor || !view)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    view->GetViewport(&left, &top, &right, &bottom);
    Vec3 screen;
    view->ProjectToScreen(CameraView::kWorld, actor->position, &screen);
    const float width = float(right - left), height = float(bottom - top);
    // Position as a fraction of the viewport: with left 100, right 740 and screen x 420 it is 320
    // / 640 = 0.5. An empty viewport gives the middle.
    sprite->SetPosition(width != 0.0f ? (screen.x - float(left)) / width : 0.5f,
        height != 0.0f ? (screen.y - float(top)) / height : 0.5f);
    sprite->visible = 1;
}
