/*
 * Makes the four managers through the installed factory, publishes each in its global pointer and
 * passes device events on to them. The factory must be installed before Create. The material
 * manager is made before the alpha manager, which receives it, and Destroy deletes the two in the
 * opposite order.
 */
#include "App/RenderManagerSet.h"

RenderManager* g_materialManager = nullptr;
RenderManager* g_alphaManager = nullptr;
RenderManager* g_fogState = nullptr;
RenderManager* g_videoPlayer = nullptr;

namespace {

RenderManagerFactory* g_factory = nullptr;

} // namespace

void SetRenderManagerFactory(RenderManagerFactory* factory)
{
    g_factory = factory;
}

RenderManagerSet::RenderManagerSet(Win32DX8_Engine* engine)
    : m_engine(engine)
{
}

RenderManagerSet::~RenderManagerSet()
{
    Destroy();
}

// When one manager fails, the others stay held and published although the result is false; Destroy
// or the destructor frees them.
bool RenderManagerSet::Create()
{
    if (!g_factory)
        return false;
    m_materialManager = g_factory->CreateMaterialManager(m_engine, 1);
    m_alphaManager = g_factory->CreateAlphaManager(m_engine, m_materialManager);
    m_fogState = g_factory->CreateFogState(m_engine);
    m_videoPlayer = g_factory->CreateVideoPlayer(m_engine);
    g_materialManager = m_materialManager;
    g_alphaManager = m_alphaManager;
    g_fogState = m_fogState;
    g_videoPlayer = m_videoPlayer;
    return m_materialManager && m_alphaManager && m_fogState && m_videoPlayer;
}

bool RenderManagerSet::Destroy()
{
    auto drop = [](RenderManager*& manager, RenderManager*& global) {
        // A global that no longer points to this set's manager is left alone, so one set does not
        // clear what another has published.
        if (global == manager)
            global = nullptr;
        delete manager;
        manager = nullptr;
    };
    drop(m_fogState, g_fogState);
    drop(m_alphaManager, g_alphaManager);
    drop(m_materialManager, g_materialManager);
    drop(m_videoPlayer, g_videoPlayer);
    return true;
}

// Null managers are skipped, so the device hooks may come before Create or after Destroy. The fog
// state is sent none of them, and the alpha manager only this one.
bool RenderManagerSet::OnDeviceCreated()
{
    if (m_materialManager)
        m_materialManager->InitDeviceObjects();
    if (m_alphaManager)
        m_alphaManager->InitDeviceObjects();
    if (m_videoPlayer)
        m_videoPlayer->InitDeviceObjects();
    return true;
}

bool RenderManagerSet::OnDeviceReset()
{
    if (m_materialManager)
        m_materialManager->RestoreDeviceObjects();
    if (m_videoPlayer)
        m_videoPlayer->RestoreDeviceObjects();
    return true;
}

bool RenderManagerSet::OnDeviceLost()
{
    if (m_materialManager)
        m_materialManager->InvalidateDeviceObjects();
    if (m_videoPlayer)
        m_videoPlayer->InvalidateDeviceObjects();
    return true;
}
