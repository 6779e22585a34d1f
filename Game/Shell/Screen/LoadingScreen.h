#pragma once
// What the game shows while a level loads synchronously: a background
// picture, a title, two lines and the map text (message widgets added to the
// level that was on top), and a club turning one frame each redraw. The game
// object shows it before the load, draws it from the load's progress reports
// at most every 0.2 s, and hides it after; the texts and picture are those
// the last "LoadingScreen" script event chose. The turning club is made once
// for the run and keeps its frame from one load to the next.
#include <cstdint>

class CScreenSprite;
class Level;
class MessageWidget;
class ScreenSpriteHolder;

class LoadingScreen {
public:
    static constexpr int32_t kClubFrames = 8;
    // "%02d" of the frame number, 1 to 8.
    static constexpr const char* kClubFrameFormat = "Data/Textures/OnScreenGraphics/FrontEnd/osg_dl_rotateclub%02d.bmp";
    static constexpr const char* kMapTable = "$\\Data\\Text\\MultiplayerMap.txm";
    static constexpr int32_t kMapItem = 14;

    // What a "LoadingScreen" event left: the picture (empty: no screen), the
    // texts and the positions of the title, line 1 and line 2 (x, y each).
    struct Settings {
        const char* background;
        const char* title;
        const char* line1;
        const char* line2;
        const float* layout;  // six floats
    };

    LoadingScreen() = default;
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // The turning club: eight frames at (0.8, 0.82), scaled 1.25 x 1.
    void CreateRotatingSprite();
    // Builds the screen over the level on top (its texts join that level,
    // which then places no widget by its screen proxy); false, and nothing
    // made, without a background. The picture fills the screen of the size.
    bool Show(Level* top, const Settings& settings, int32_t screenWidth, int32_t screenHeight);
    // The next frame of the club: 0 to 7, then 0 again.
    void AdvanceRotatingSprite();
    // The map text, the title and the lines, then the pictures (with the
    // loading level as the game's current level while they draw).
    void Draw();
    // Everything but the club goes; the texts leave with their level.
    void Hide();

    bool IsShown() const { return m_loadingLevel != nullptr; }
    Level* GetLoadingLevel() const { return m_loadingLevel; }
    CScreenSprite* GetRotatingSprite() const { return m_rotatingSprite; }
    CScreenSprite* GetBackground() const { return m_background; }
    ScreenSpriteHolder* GetHolder() const { return m_holder; }
    // 0 the title, 1 and 2 the lines, 3 the map text (null when not shown).
    MessageWidget* GetText(int32_t index) const { return index >= 0 && index < 4 ? m_texts[index] : nullptr; }
    int32_t GetRotatingCounter() const { return m_rotatingCounter; }

private:
    MessageWidget* MakeText(Level* level, const char* text, float x, float y, int32_t alignment);

    ScreenSpriteHolder* m_holder = nullptr;
    CScreenSprite* m_background = nullptr;
    CScreenSprite* m_rotatingSprite = nullptr;
    int32_t m_rotatingCounter = 0;
    MessageWidget* m_texts[4] = {nullptr, nullptr, nullptr, nullptr};
    Level* m_loadingLevel = nullptr;
};
