#pragma once
// The engine of a golden picture on the GL device, with what the material
// manager stands on (texture images, the memory manager and the texture
// pool); torn down in the reverse order when the test's scope ends, also
// after a failed assertion.
#include <cstdint>
#include <memory>

#include "App/Game/GameEngineParts.h"
#include "App/Game/GameTextureImages.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TextureImageServices.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/OpenGL/GlDevice.h"

class GoldenEngine {
public:
    GoldenEngine(Platform::GlDevice* device, uint32_t width, uint32_t height)
    {
        SetEnginePartFactory(&m_parts);
        m_engine = std::make_unique<Win32DX8_Engine>();
        if (!m_engine->Init(nullptr, nullptr))
            return;
        m_engine->SetScreenSize(int(width), int(height));
        if (!m_engine->InitDeviceObjects(device))
            return;
        m_engine->RestoreDeviceObjects();
        m_textureImages = std::make_unique<GameTextureImages>(*m_engine);
        TextureImageServices::Install(m_textureImages.get());
        CreateMemoryManagerAndPurgeCache(0, 0);
        CreateTexturePool();
        m_ready = true;
    }

    ~GoldenEngine()
    {
        if (m_ready) {
            DestroyTexturePool();
            DestroyMemoryManagerAndPurgeCache();
            TextureImageServices::Install(nullptr);
            m_engine->InvalidateDeviceObjects();
            m_engine->DeleteDeviceObjects();
            m_engine->Shutdown();
        }
        m_textureImages.reset();
        m_engine.reset();
        SetEnginePartFactory(nullptr);
    }

    GoldenEngine(const GoldenEngine&) = delete;
    GoldenEngine& operator=(const GoldenEngine&) = delete;

    bool Ready() const { return m_ready; }
    Win32DX8_Engine& Engine() { return *m_engine; }

private:
    GameEngineParts m_parts;
    std::unique_ptr<Win32DX8_Engine> m_engine;
    std::unique_ptr<GameTextureImages> m_textureImages;
    bool m_ready = false;
};
