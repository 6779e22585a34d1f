/*
 * Updates and draws a list of sprites as one actor. The list holds plain pointers that Update and
 * Draw follow without a test, so a sprite has to be removed before its creator frees it.
 */
#include "Game/Shell/Screen/ScreenSpriteHolder.h"

#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/SpriteRun.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo ScreenSpriteHolder::s_classInfo = {&Actor::s_classInfo};

ScreenSpriteHolder::ScreenSpriteHolder(Camera* viewFilter) : Actor(), m_viewFilter(viewFilter)
{
    stateFlags |= kStateAlwaysUpdate;
    // The level's unscaled frame time.
    timeClass = 2;
    drawLayer = kDrawLayer;
}

ScreenSpriteHolder::~ScreenSpriteHolder() = default;

const ClassInfo* ScreenSpriteHolder::GetClassInfo() const
{
    return &s_classInfo;
}

void ScreenSpriteHolder::Update(float dt)
{
    if (!IsAlive())
        return;
    for (CScreenSprite* sprite : m_sprites)
        sprite->Update(dt);
}

void ScreenSpriteHolder::Draw()
{
    if (!IsVisible() || !IsAlive())
        return;
    // With a filter set but no level there is no current camera to compare, so nothing is drawn.
    if (m_viewFilter && (!level || level->currentCamera != m_viewFilter))
        return;
    // Lives until the function returns, so the sprites share one run and its destructor restores
    // the drawing state after the last.
    SpriteRun run;
    for (CScreenSprite* sprite : m_sprites)
        sprite->Draw();
}

void ScreenSpriteHolder::AddSprite(CScreenSprite* sprite)
{
    if (sprite)
        m_sprites.PushBack(sprite);
}

bool ScreenSpriteHolder::RemoveSprite(CScreenSprite* sprite)
{
    for (auto* node = m_sprites.First(); node; node = m_sprites.Next(node))
        if (node->payload == sprite) {
            m_sprites.RemoveNode(node);
            return true;
        }
    return false;
}
