/*
 * Shows one player's status on the screen with sprites and queued numbers. Initialise makes the
 * sprites and must run before numbers appear; after that, each Update moves the fades and each
 * Draw draws the sprites and then queues the numbers. The setters mostly record state, such as the
 * display mask, the hit timers and the letterbox target, which later frames act on. A sprite that
 * could not be allocated stays null, so the code tests each one before using it.
 */
#include "Game/Shell/Hud/Hud.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "Engine/Core/Data/FontTable.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/EngineActors/Camera.h"

namespace {

// These values index m_hitTimers, and the sprite array in Update lists its sprites in the same
// order; change both together.
enum HitSide { kLeft, kRight, kTop, kBottom };

// Indexed by frame: 0 is the full target and 1 the dot, the reverse of the style numbers
// SetCrosshairStyle takes.
const char* const kCrosshairFrames[2] = {
    "$\\data\\Textures\\OnScreenGraphics\\Weapons\\Basic\\OSG_dl_maintarget.tga",
    "$\\data\\Textures\\OnScreenGraphics\\Weapons\\Basic\\OSG_SB_DOT.TGA",
};

std::string MainScreen(const char* name)
{
    return std::string(Hud::kTextureFolder) + name;
}

} // namespace

const ClassInfo Hud::s_classInfo = {&ScreenSpriteHolder::s_classInfo};

// No sprite exists yet; Initialise makes them. Reset called from here is this class's own version
// even when a derived HUD is being built, as virtual calls in a constructor do not reach
// overrides.
Hud::Hud(Player* player, Camera* camera)
    : ScreenSpriteHolder(camera)
    , m_player(player)
{
    name = "Hud";
    Reset();
}

Hud::~Hud()
{
    // Each sprite leaves the holder before it is deleted, so the holder keeps no pointer to freed
    // memory. The crosshair is handled apart because Initialise makes it without MakeSprite and it
    // is not in m_own.
    for (int32_t i = 0; i < m_ownCount; ++i) {
        RemoveSprite(m_own[i]);
        delete m_own[i];
    }
    if (m_crosshair) {
        RemoveSprite(m_crosshair);
        delete m_crosshair;
    }
}

const ClassInfo* Hud::GetClassInfo() const
{
    return &s_classInfo;
}

void Hud::Reset()
{
    // The font is looked up only while it is missing, so a HUD made before the font table exists
    // gets another try at the next Reset.
    if (!m_font) {
        KavanGame* game = KavanGame::Get();
        FontTable* fonts = game ? game->GetFontTable() : nullptr;
        m_font = fonts ? static_cast<Font*>(fonts->GetFont(1)) : nullptr;
    }
    m_ammoType = 1;
    m_ammoMode = 0;
    m_displayMask = kDefaultMask;
    for (float& timer : m_hitTimers)
        timer = 0.0f;
    m_letterboxTarget = 0.0f;
    m_letterboxAlpha = 0.0f;
}

// ---- Set-up ----

CScreenSprite* Hud::MakeSprite(const char* const* textures, int32_t frames, float x, float y, bool visible)
{
    auto* sprite = new (std::nothrow) CScreenSprite(frames);
    if (!sprite)
        return nullptr;
    for (int32_t i = 0; i < frames; ++i)
        sprite->SetTexture(i, textures[i]);
    sprite->hotPoint = CScreenSprite::kTopLeft;
    sprite->currentFrame = 0;
    sprite->SetPosition(x, y);
    sprite->visible = visible ? 1 : 0;
    AddSprite(sprite);
    // Only sprites recorded here are deleted by the destructor. CreateElements takes ten of the
    // eleven places, so the array must grow along with the set of elements.
    if (m_ownCount < int32_t(sizeof m_own / sizeof m_own[0]))
        m_own[m_ownCount++] = sprite;
    return sprite;
}

// The crosshair comes before CreateElements because that ends by scaling all the sprites, the
// crosshair included. m_ready is set last, and until then Draw queues no numbers.
void Hud::Initialise()
{
    m_crosshair = new (std::nothrow) CScreenSprite(2);
    if (m_crosshair) {
        for (int32_t i = 0; i < 2; ++i)
            m_crosshair->SetTexture(i, kCrosshairFrames[i]);
        m_crosshair->currentFrame = 0;
        m_crosshair->hotPoint = CScreenSprite::kCentre;
        m_crosshair->SetPosition(0.5f, 0.5f);
        AddSprite(m_crosshair);
    }
    CreateElements();
    OnElementsCreated();
    ScreenSpriteHolder::Initialise();
    m_ready = 1;
}

void Hud::CreateElements()
{
    auto one = [this](const char* name, float x, float y, bool visible) {
        const std::string path = MainScreen(name);
        const char* textures[1] = {path.c_str()};
        return MakeSprite(textures, 1, x, y, visible);
    };
    m_healthPanel = one("osg_dl_healthHud.tga", 0.065f, 0.85f, true);
    // The strings are held in an array of their own so that the pointers taken from them stay
    // valid throughout the MakeSprite call.
    const std::string icons[5] = {MainScreen("osg_dl_bullet.tga"), MainScreen("osg_dl_arrow.tga"),
        MainScreen("osg_dl_techarrow.tga"), MainScreen("osg_dl_shotgun.tga"), MainScreen("osg_dl_spider.tga")};
    const char* iconTextures[5] = {icons[0].c_str(), icons[1].c_str(), icons[2].c_str(), icons[3].c_str(),
        icons[4].c_str()};
    // The order of the pictures fixes the frame numbers DrawAmmo picks: 0 bullet, 1 arrow, 2 tech
    // arrow, 3 shotgun.
    m_ammoIcon = MakeSprite(iconTextures, 5, 0.235f, 0.865f, true);
    m_cross = one("osg_bh_cross.tga", 0.1325f, 0.865f, true);
    m_redCross = one("osg_bh_crossred.tga", 0.1325f, 0.865f, false);
    m_hitTop = one("osg_dl_tophit.tga", -0.03f, -0.005f, false);
    m_hitRight = one("osg_dl_righthit.tga", 0.52f, -0.005f, false);
    m_hitLeft = one("osg_dl_lefthit.tga", 0.0f, 0.5f, false);
    m_hitBottom = one("osg_dl_bothit.tga", 0.515f, 0.5f, false);
    m_stripeTop = one("osg_dl_blackstripe.bmp", 0.0f, 0.0f, false);
    m_stripeBottom = one("osg_dl_blackstripe.bmp", 0.0f, 0.88f, false);
    OnResolutionChanged(ScreenDraw::ScreenWidth(), ScreenDraw::ScreenHeight());
}

// Empty hook for derived HUDs; it runs once the elements exist and before the holder's own
// Initialise.
void Hud::OnElementsCreated() { }

void Hud::OnResolutionChanged(int32_t width, int32_t height)
{
    // The factors are 1/640 and 1/480. A 1920 x 1080 screen gives sx = 3 and sy = 2.25, so the
    // health panel is scaled by 3 and 2.7. Positions are fractions of the screen and need no
    // change here.
    const float sx = float(width) * 0.0015625f;
    const float sy = float(height) * 0.0020833334f;
    auto scale = [](CScreenSprite* sprite, float x, float y) {
        if (sprite)
            sprite->SetScale(x, y);
    };
    scale(m_healthPanel, sx, 1.2f * sy);
    scale(m_ammoIcon, 0.75f * sx, 0.75f * sy);
    scale(m_cross, 0.375f * sx, 0.375f * sy);
    scale(m_redCross, 0.375f * sx, 0.375f * sy);
    for (CScreenSprite* hit : {m_hitLeft, m_hitRight, m_hitTop, m_hitBottom})
        scale(hit, 5.0f * sx, 3.75f * sy);
    scale(m_crosshair, sx, sy);
    scale(m_stripeTop, 80.0f * sx, 8.0f * sy);
    scale(m_stripeBottom, 80.0f * sx, 8.0f * sy);
}

// ---- What the player and the weapons set ----

void Hud::SetDisplayMask(uint32_t mask)
{
    KavanGame* game = KavanGame::Get();
    // Without a game both options count as on.
    const bool crosshairOption = !game || game->IsOption3On();
    const bool hudOption = !game || game->IsOption2On();
    Weapon* weapon = m_player ? m_player->GetInventory().GetWeaponActor() : nullptr;
    const bool usingTurret = m_player && m_player->GetCurrentStateIdOrZero() == Player::kUsingTurret;
    // Tests the mask as the caller passed it; the default bits added below do not include the
    // crosshair's.
    if (m_crosshair)
        m_crosshair->visible
            = crosshairOption && (mask & kCrosshairAllowed) && (!weapon || weapon->ShowsCrosshair()) && !usingTurret;
    if (hudOption && mask != 0) {
        if (m_healthPanel)
            m_healthPanel->visible = 1;
        if (m_cross)
            m_cross->visible = 1;
        // Any mask other than 0 gains the health and ammunition bits: 0x4 becomes 0xE. A mask of
        // 0, or the HUD option being off, clears everything, and outside flight the next DrawAmmo
        // then hides the icon too.
        mask |= kDefaultMask;
    } else {
        for (CScreenSprite* sprite : {m_healthPanel, m_cross, m_redCross})
            if (sprite)
                sprite->visible = 0;
        mask = 0;
    }
    if (mask & kFlightMode) {
        if (m_crosshair)
            m_crosshair->visible = 0;
        mask |= kHealthNumber;
    }
    m_displayMask = mask;
}

void Hud::ShowHit(int32_t side, CScreenSprite* sprite, int32_t show)
{
    if (!sprite)
        return;
    sprite->visible = show;
    sprite->SetAlpha(1.0f);
    // The timer starts again at the full duration, so a new hit during a fade returns the
    // indicator to full strength.
    m_hitTimers[side] = m_hitDuration;
}

void Hud::ShowHitLeft(int32_t show)
{
    ShowHit(kLeft, m_hitLeft, show);
}

void Hud::ShowHitRight(int32_t show)
{
    ShowHit(kRight, m_hitRight, show);
}

void Hud::ShowHitTop(int32_t show)
{
    ShowHit(kTop, m_hitTop, show);
}

void Hud::ShowHitBottom(int32_t show)
{
    ShowHit(kBottom, m_hitBottom, show);
}

void Hud::SetCrosshairStyle(int32_t style)
{
    if (!m_crosshair || (style != 0 && style != 1))
        return;
    m_crosshair->currentFrame = style == 0 ? 1 : 0;
}

void Hud::SetLetterbox(bool on)
{
    m_letterboxTarget = on ? 1.0f : 0.0f;
}

void Hud::SetCrosshairPosition(float x, float y)
{
    if (m_crosshair)
        m_crosshair->SetPosition(x, y);
}

// ---- The frame ----

void Hud::Update(float dt)
{
    ScreenSpriteHolder::Update(dt);
    if (m_stripeTop && m_stripeBottom && m_letterboxAlpha != m_letterboxTarget) {
        // A full fade takes a third of a second. With dt = 0.1 the alpha runs 0, 0.3, 0.6, 0.9, 1;
        // the min and max land exactly on the target, which lets the inequality test above end the
        // fade.
        const float step = 3.0f * dt;
        if (m_letterboxAlpha < m_letterboxTarget)
            m_letterboxAlpha = std::min(m_letterboxAlpha + step, m_letterboxTarget);
        else
            m_letterboxAlpha = std::max(m_letterboxAlpha - step, m_letterboxTarget);
        m_letterboxAlpha = std::clamp(m_letterboxAlpha, 0.0f, 1.0f);
        for (CScreenSprite* stripe : {m_stripeTop, m_stripeBottom}) {
            stripe->SetAlpha(m_letterboxAlpha);
            stripe->visible = m_letterboxAlpha > 0.0f ? 1 : 0;
        }
    }
    CScreenSprite* const hits[4] = {m_hitLeft, m_hitRight, m_hitTop, m_hitBottom};
    for (int32_t side = 0; side < 4; ++side) {
        if (m_hitTimers[side] == 0.0f)
            continue;
        // Stopping at exactly 0 marks the fade as finished, after one last alpha of 0. With a
        // duration of 0.8, 0.2 seconds after the hit the alpha is 0.6 / 0.8 = 0.75.
        m_hitTimers[side] = std::max(m_hitTimers[side] - dt, 0.0f);
        if (hits[side])
            hits[side]->SetAlpha(m_hitTimers[side] / m_hitDuration);
    }
}

void Hud::Draw()
{
    // Done before the sprites are drawn so that it counts for this frame, even if SetDisplayMask
    // has just turned the crosshair on.
    if (m_player && m_player->GetPlayerType() == Player::kFlying && m_crosshair)
        m_crosshair->visible = 0;
    ScreenSpriteHolder::Draw();
    m_lastHealthText[0] = '\0';
    m_lastAmmoText[0] = '\0';
    if (!m_ready)
        return;
    DrawHealth();
    KavanGame* game = KavanGame::Get();
    if (game && game->flightMode == 1) {
        // 3 is flight mode plus the health number. DrawHealth has already run, so for health the
        // new mask counts from the next frame. The ammunition icon set below also appears or
        // vanishes one frame later, as the sprites are already drawn.
        m_displayMask = game->cinemaRunning ? 0 : 3;
        DrawFlightAmmo();
    } else {
        DrawAmmo();
    }
    DrawExtra();
}

// The position is a fraction of the camera's viewport: in a 640 x 480 view, 0.08 and 0.876 give
// 51.2 and 420.48. Sixteen characters hold any 32-bit number, the longest being 11 with its sign.
void Hud::QueueNumber(int32_t value, const float position[2], char (&remembered)[16])
{
    std::snprintf(remembered, sizeof remembered, "%d", value);
    Camera* camera = GetViewFilter();
    // Without a font no number is queued (the text is still remembered).
    if (!m_font || !camera)
        return;
    // A moved camera is brought up to date first, its parent before it, so that the view fetched
    // next is not the one from before the move.
    if (camera->transformDirty) {
        camera->UpdateTransform(camera->parent ? &camera->parent->UpdateWorldTransformIfDirty() : nullptr);
        camera->transformDirty = 0;
    }
    CameraView* view = camera->GetView();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    view->GetViewport(&left, &top, &right, &bottom);
    m_font->QueueTextInViewEx(view, reinterpret_cast<uintptr_t>(m_player ? m_player->GetLevel() : nullptr),
        float(right - left) * position[0], float(bottom - top) * position[1], remembered, 1.0f, 1.0f, 0, 0, 0,
        0);
}

void Hud::DrawHealth()
{
    if (!(m_displayMask & kHealthNumber))
        return;
    const float health = m_player ? m_player->GetHealth() : 0.0f;
    // Health above 0 but below 1 shows as 1, so a player still alive does not read 0: 0.4 shows 1,
    // while 37.9 is cut to 37.
    const int32_t shown = health > 0.0f && health < 1.0f ? 1 : int32_t(health);
    QueueNumber(shown, m_healthNumberPosition, m_lastHealthText);
    if (m_cross)
        m_cross->visible = 1;
    if (m_redCross)
        m_redCross->visible = 0;
}

void Hud::DrawAmmo()
{
    if (!m_ammoIcon)
        return;
    Weapon* weapon = m_player ? m_player->GetInventory().GetWeaponActor() : nullptr;
    const int32_t type = weapon ? weapon->GetType() : 0;
    // These weapons show no count. Past this test the weapon is not null, and it came from the
    // player, so m_player can be used below without another check.
    if (!(m_displayMask & kAmmunition) || !weapon || type == kWeaponNone || type == kWeaponWarClub
        || type == kWeaponGuidedDevice) {
        m_ammoIcon->visible = 0;
        return;
    }
    m_ammoIcon->visible = 1;
    WeaponInventory& inventory = m_player->GetInventory();
    QueueNumber(inventory.GetCurrentAmmo(), m_ammoNumberPosition, m_lastAmmoText);
    const int32_t mode = inventory.GetCurrentMode();
    // The frame is chosen again only when the weapon type or mode changes; types without a picture
    // of their own use the bullet, frame 0.
    if (type != m_ammoType || mode != m_ammoMode) {
        m_ammoType = type;
        m_ammoMode = mode;
        m_ammoIcon->currentFrame = type == kWeaponBow ? 1 : type == kWeaponTechBow ? 2 : type == kWeaponShotgun ? 3 : 0;
    }
}

void Hud::DrawFlightAmmo()
{
    if (!m_ammoIcon)
        return;
    if (!(m_displayMask & kFlightMode)) {
        m_ammoIcon->visible = 0;
        return;
    }
    m_ammoIcon->visible = 1;
    // Without a lock-on display the icon stands alone, with no number.
    if (m_player && m_player->m_lockOnDisplay)
        QueueNumber(m_player->m_lockOnDisplay->m_missileCount, m_ammoNumberPosition, m_lastAmmoText);
}

// Empty hook for derived HUDs, called last in Draw and only once Initialise has finished.
void Hud::DrawExtra() { }
