#pragma once
// The single-player HUD of one player, an actor of the player's level drawn
// only in the player camera's view: crosshair, health panel and number,
// ammunition icon and number, the four hit indicators, the letterbox
// stripes of scripted scenes and, in flight, the flight-weapon count. Its
// pictures are screen sprites of its holder; its numbers are queued texts.
// Layout for a 640 x 480 screen, scaled to the screen.
#include <cstdint>

#include "Game/Shell/Screen/ScreenSpriteHolder.h"

class Camera;
class CScreenSprite;
class Font;
class Player;

class Hud : public ScreenSpriteHolder {
public:
    // The display mask's bits.
    static constexpr uint32_t kFlightMode = 0x1;       // flight count, no crosshair
    static constexpr uint32_t kHealthNumber = 0x2;
    static constexpr uint32_t kCrosshairAllowed = 0x4;
    static constexpr uint32_t kAmmunition = 0x8;
    static constexpr uint32_t kDefaultMask = 0x0a;
    static constexpr float kHitDuration = 0.8f;
    static constexpr const char* kTextureFolder = "Data/Textures/OnScreenGraphics/MainScreen/";

    static const ClassInfo s_classInfo;

    Hud(Player* player, Camera* camera);
    ~Hud() override;

    // ---- The actor's operations ----
    const ClassInfo* GetClassInfo() const override;
    void OnResolutionChanged(int32_t width, int32_t height) override;
    // The sprites, the letterbox fade and the hit indicators' fades.
    void Update(float dt) override;
    // The sprites, then the numbers.
    void Draw() override;
    void Initialise() override;

    // ---- The HUD's own operations ----
    virtual void SetDisplayMask(uint32_t mask);
    virtual void ShowHitLeft(int32_t show);
    virtual void ShowHitRight(int32_t show);
    virtual void ShowHitTop(int32_t show);
    virtual void ShowHitBottom(int32_t show);
    void Reset() override;
    virtual void CreateElements();
    virtual void DrawHealth();
    virtual void OnElementsCreated();
    virtual void DrawAmmo();
    virtual void DrawFlightAmmo();
    virtual void DrawExtra();

    uint32_t GetDisplayMask() const { return m_displayMask; }
    // 0 the dot, 1 the full target; other values change nothing.
    void SetCrosshairStyle(int32_t style);
    void SetLetterbox(bool on);
    void SetCrosshairPosition(float x, float y);

    // The player's names of the mask and the hit sides (front left, front
    // right, back left, back right: top, right, left, bottom).
    void SetDisplayFlags(uint32_t flags) { SetDisplayMask(flags); }
    uint32_t GetDisplayFlags() const { return GetDisplayMask(); }
    void SetHidden(int32_t hidden) { SetVisible(hidden == 0); }
    int32_t IsHidden() const { return IsVisible() ? 0 : 1; }
    void ShowHitFrontLeft(int32_t on) { ShowHitTop(on); }
    void ShowHitFrontRight(int32_t on) { ShowHitRight(on); }
    void ShowHitBackLeft(int32_t on) { ShowHitLeft(on); }
    void ShowHitBackRight(int32_t on) { ShowHitBottom(on); }

    Player* GetPlayer() const { return m_player; }
    Camera* GetCamera() const { return GetViewFilter(); }
    bool IsReady() const { return m_ready != 0; }

    // ---- Members ----
    CScreenSprite* m_crosshair = nullptr;
    Player* m_player = nullptr;
    Font* m_font = nullptr;
    int32_t m_ready = 0;
    int32_t m_ammoType = 1;
    int32_t m_ammoMode = 0;
    uint32_t m_displayMask = kDefaultMask;
    CScreenSprite* m_ammoIcon = nullptr;
    CScreenSprite* m_healthPanel = nullptr;
    CScreenSprite* m_cross = nullptr;
    CScreenSprite* m_redCross = nullptr;
    CScreenSprite* m_hitLeft = nullptr;
    CScreenSprite* m_hitRight = nullptr;
    CScreenSprite* m_hitTop = nullptr;
    CScreenSprite* m_hitBottom = nullptr;
    float m_hitTimers[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, right, top, bottom
    CScreenSprite* m_stripeTop = nullptr;
    CScreenSprite* m_stripeBottom = nullptr;
    float m_letterboxTarget = 0.0f;
    float m_letterboxAlpha = 0.0f;
    float m_ammoNumberPosition[2] = {0.18f, 0.876f};
    float m_healthNumberPosition[2] = {0.08f, 0.876f};
    float m_hitDuration = kHitDuration;
    // The numbers queued by the last draw ("%d"; empty when not drawn).
    char m_lastHealthText[16] = {};
    char m_lastAmmoText[16] = {};

protected:
    // A sprite of the frames' pictures, hot point 0, frame 0, added to the holder.
    CScreenSprite* MakeSprite(const char* const* textures, int32_t frames, float x, float y, bool visible);
    // The number at the fraction of the player's view.
    void QueueNumber(int32_t value, const float position[2], char (&remembered)[16]);
    void ShowHit(int32_t side, CScreenSprite* sprite, int32_t show);

private:
    // Every sprite the HUD made (lent sprites in the holder are not its own).
    CScreenSprite* m_own[11] = {};
    int32_t m_ownCount = 0;
};

inline Hud* AsHud(Actor* actor)
{
    return KindCast<Hud>(actor);
}
