/*
 * Makes the game's four render managers on the heap, giving null when allocation fails. The
 * material manager has to come first, because the translucent sorter is built on it.
 */
#include "App/Game/GameRenderManagerFactory.h"

#include <new>

#include "App/Game/AlphaManagerHolder.h"
#include "App/Game/FogStateManager.h"
#include "App/Game/MaterialManagerHolder.h"
#include "App/Video/VideoPlayer_DX9.h"

RenderManager* GameRenderManagerFactory::CreateMaterialManager(Win32DX8_Engine* engine, int option)
{
    // Any option but 0 turns the flag on: 2 and -1 both pass true.
    return new (std::nothrow) MaterialManagerHolder(engine, option != 0);
}

RenderManager* GameRenderManagerFactory::CreateAlphaManager(Win32DX8_Engine* engine, RenderManager* materialManager)
{
    // Manager() belongs to the holder class, so a null pointer or another kind of RenderManager
    // ends in null here.
    auto* materials = dynamic_cast<MaterialManagerHolder*>(materialManager);
    if (!materials)
        return nullptr;
    return new (std::nothrow) AlphaManagerHolder(engine, &materials->Manager());
}

RenderManager* GameRenderManagerFactory::CreateFogState(Win32DX8_Engine* engine)
{
    return new (std::nothrow) FogStateManager(engine);
}

RenderManager* GameRenderManagerFactory::CreateVideoPlayer(Win32DX8_Engine*)
{
    return new (std::nothrow) VideoPlayer_DX9(m_application);
}
