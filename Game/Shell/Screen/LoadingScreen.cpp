/*
 * Show builds the picture, the holder and four texts and records the loading level, which is what
 * marks the screen as shown and lets Draw work. AdvanceRotatingSprite picks the club's frame for
 * the next Draw, and Hide takes everything down but the club. The club has a life of its own:
 * CreateRotatingSprite makes it, and it must exist before Show to be added to the holder.
 */
#include "Game/Shell/Screen/LoadingScreen.h"

#include <cstdio>
#include <new>

#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/MessageWidget.h"
#include "Game/Shell/Screen/ScreenSpriteHolder.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Item 14 of the map table; "" without the table.
const char* MapText()
{
    // Each step may find nothing, and a gap anywhere in the chain ends as "".
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    TextTable* table = texts ? texts->FindTable(LoadingScreen::kMapTable) : nullptr;
    const char* text = table ? table->Texts().Get(LoadingScreen::kMapItem) : nullptr;
    return text ? text : "";
}

} // namespace

LoadingScreen::~LoadingScreen()
{
    // The holder must go before the club that was added to it.
    Hide();
    delete m_rotatingSprite;
}

void LoadingScreen::CreateRotatingSprite()
{
    delete m_rotatingSprite;
    m_rotatingSprite = new (std::nothrow) CScreenSprite(kClubFrames);
    if (!m_rotatingSprite)
        return;
    for (int32_t frame = 0; frame < kClubFrames; ++frame) {
        char path[96];
        // Frames count from 0 but the files from 01, so frame 0 loads club01 and frame 7 loads
        // club08.
        std::snprintf(path, sizeof path, kClubFrameFormat, int(frame + 1));
        m_rotatingSprite->SetTexture(frame, path);
    }
    m_rotatingSprite->currentFrame = 0;
    m_rotatingSprite->SetPositionAndScale(0.8f, 0.82f, 1.25f, 1.0f);
}

// The widget joins the level, and the pointer is kept only to draw it and to destroy it in Hide.
// Null comes back without a level or memory, and callers accept that.
MessageWidget* LoadingScreen::MakeText(Level* level, const char* text, float x, float y, int32_t alignment)
{
    if (!level)
        return nullptr;
    // No lifetime: the texts live until the screen is hidden.
    MessageWidget* widget = new (std::nothrow) MessageWidget(text, 0.0f, 1.0f, 0, x, y, alignment, alignment);
    if (!widget)
        return nullptr;
    widget->textColour = 0;
    widget->SetAlpha(1.0f);
    widget->SetVisible(true);
    Level::AddAndInitialiseActor(level, widget, nullptr);
    return widget;
}

bool LoadingScreen::Show(Level* top, const Settings& settings, int32_t screenWidth, int32_t screenHeight)
{
    // Forgets the old pointers without destroying anything, so Hide has to run between two Shows.
    for (MessageWidget*& text : m_texts)
        text = nullptr;
    if (!settings.background || !*settings.background)
        return false;
    m_holder = new (std::nothrow) ScreenSpriteHolder(nullptr);
    m_background = new (std::nothrow) CScreenSprite(1);
    if (m_background) {
        m_background->SetTexture(0, settings.background);
        m_background->currentFrame = 0;
        // The scale is measured against 640 x 480: a 1280 x 960 screen gives 2.2 by 1.875.
        m_background->SetPositionAndScale(0.06f, 0.0f, float(screenWidth) / 640.0f * 1.1f,
                                          float(screenHeight) / 480.0f * 0.9375f);
        if (m_holder)
            m_holder->AddSprite(m_background);
    }
    // Read without a test, so it must point to six floats even when the texts are null.
    const float* at = settings.layout;
    m_texts[0] = MakeText(top, settings.title ? settings.title : "", at[0], at[1], 4);
    m_texts[1] = MakeText(top, settings.line1 ? settings.line1 : "", at[2], at[3], 3);
    m_texts[2] = MakeText(top, settings.line2 ? settings.line2 : "", at[4], at[5], 3);
    m_texts[3] = MakeText(top, MapText(), 0.14f, 0.85f, 3);
    if (m_holder && m_rotatingSprite)
        m_holder->AddSprite(m_rotatingSprite);
    m_loadingLevel = top;
    // The texts are placed on the screen, not by the level's screen proxy.
    if (top)
        top->screenProxy = nullptr;
    return true;
}

void LoadingScreen::AdvanceRotatingSprite()
{
    // The counter holds the next frame to show. At 7 it shows frame 7 and becomes 8; the next call
    // wraps to frame 0 and leaves 1.
    const int32_t frame = m_rotatingCounter > kClubFrames - 1 ? 0 : m_rotatingCounter;
    if (m_rotatingSprite)
        m_rotatingSprite->currentFrame = frame;
    m_rotatingCounter = frame + 1;
}

void LoadingScreen::Draw()
{
    if (!m_loadingLevel)
        return;
    if (m_texts[3])
        m_texts[3]->Draw();
    // The title decides for both lines: without its widget they are not drawn, while the map text
    // above does not depend on it.
    if (m_texts[0])
        for (int32_t i = 0; i < 3; ++i)
            if (m_texts[i])
                m_texts[i]->Draw();
    // Without a club the background is not drawn either. The current level is null afterwards,
    // whatever it was before, so callers must not rely on it across Draw.
    if (m_holder && m_rotatingSprite && g_game) {
        g_game->currentLevel = m_loadingLevel;
        m_holder->Draw();
        g_game->currentLevel = nullptr;
    }
}

void LoadingScreen::Hide()
{
    if (m_holder) {
        m_holder->Destroy();
        delete m_holder;
        m_holder = nullptr;
    }
    for (MessageWidget*& text : m_texts) {
        // Destroyed through the actor call and not deleted, because the level holds these widgets
        // too.
        if (text)
            text->Destroy();
        text = nullptr;
    }
    // Freed only after the holder it was added to is gone.
    delete m_background;
    m_background = nullptr;
    m_loadingLevel = nullptr;
}
