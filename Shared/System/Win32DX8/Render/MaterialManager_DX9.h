#pragma once
// The Direct3D 9 material manager: materials become device states (blend and
// alpha presets with the engine's fade and tint, fixed-function stages,
// sampler filtering) and the frame's draw items are drawn through the shader
// effects, opaque by material, then translucent in ascending sort key across
// materials. Owns the effects, the ambient volume manager and the shadow
// manager (which stays disabled), and gives the lit effects the ambient
// colour and the lights it selects.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/Win32DX8/Render/EffectLighting.h"

class AmbientVolumeManager_DX9;
class IDirect3DDevice9;
class IDirect3DVertexBuffer9;
class MaterialEffects;
class ShadowManager_DX9;
class Win32DX8_Engine;
class Win32DX9_States;

class MaterialManager_DX9 : public MaterialManager {
public:
    // Bits of the game's render flags that switch lighting off for a frame.
    static constexpr uint32_t kUnlitFlags = 0x30000000u;
    // Light colours reaching the effects are scaled by this.
    static constexpr float kLightScale = 0.3f;
    // Materials drawn at or above this alpha in blend mode 0 stay opaque.
    static constexpr float kOpaqueAlpha = 0.99609375f;

    // What the level's light manager chose for one object.
    struct LightSelection {
        int32_t count = 0;
        float positions[4][4] = {};
        float second[4][4] = {};
        float colours[4][4] = {};
    };
    // The light manager of a level: lights for a point and a kind code;
    // installed by the world while it lives.
    using LightQuery = void (*)(Level* level, const float point[3], int32_t kindCode, LightSelection* out);
    static void SetLightQuery(LightQuery query);
    // The AnisotropicFilter setting, asked at every restore.
    using SettingQuery = bool (*)();
    static void SetAnisotropicQuery(SettingQuery query);
    // The game's render flags (bits 28 and 29 together: unlit).
    using FlagsQuery = uint32_t (*)();
    static void SetRenderFlagsQuery(FlagsQuery query);

    MaterialManager_DX9(Win32DX8_Engine* engine, bool litAllowed);
    ~MaterialManager_DX9() override;

    // The shader effects: the effect manager made at construction, or
    // another set given here (owned from here on; null draws nothing).
    void SetEffects(MaterialEffects* effects);
    MaterialEffects* Effects() const { return m_effects; }

    // ---- Device hooks ----
    int32_t InitDeviceObjects();
    int32_t RestoreDeviceObjects();
    int32_t InvalidateDeviceObjects();

    // ---- The base's operations ----
    void LoadMeshMaterials(Iff& file, MaterialList* list, const PtrVector<String>* names, TextureLoadWait* wait,
                           int32_t vertexKind, Vector<AnimationController*>* animations) override;
    int32_t CreateMaterial(TextureImage* images) override;
    int16_t MapStateKeyA(uint32_t low, uint32_t high, int32_t mask) override;
    int16_t MapStateKeyB(uint32_t low, uint32_t high, int32_t mask) override;
    int16_t MapStateKeyC(uint32_t low, uint32_t high, int32_t mask) override;
    void ResetStates() override;
    void FlushDrawList() override;
    void SetupMaterialForDrawing(int32_t material, float alpha) override;
    int32_t SelectLights(const Matrix* matrix, int32_t kind) override;
    void ApplyAmbient(int32_t material) override;

    // ---- The lit effects' lighting ----
    // The ambient volume's colour.
    void AmbientColour(float out[3]) const;
    // SelectLights for the world matrix and kind, as the effects take them.
    void SelectedLights(const Matrix& world, int32_t kind, Vec3 positions[4], float second[4][4],
                        float colours[4][4]);
    int32_t AllocateMaterial() override;
    TextureRef* CreateTextureRef(TextureLoadWait* wait) override;
    TextureRef* CreateRenderTextureRef() override;
    uint64_t GetWaterStateKey() override { return 0xFFFFFFFFFFFFFFFAull; }
    uint32_t FrameCounter() const override;

    // Binds pass 0's textures with the sampler addresses and coordinate sets
    // of its stages (the flush's binding).
    void BindPassTextures(int32_t material, int32_t pass, float time, AnimationController* controller);
    // Draws the chain's items of the level (translucent) or all of them;
    // returns the first larger sort key met, else the level.
    int32_t DrawMaterialChain(Material* material, const Matrix& projection, const Matrix& view, int32_t level,
                              bool translucent);

    Win32DX8_Engine* Engine() const { return m_engine; }
    Win32DX9_States* States() const { return m_states; }
    IDirect3DDevice9* Device() const { return m_device; }
    AmbientVolumeManager_DX9* AmbientVolumes() const { return m_ambient; }
    ShadowManager_DX9* Shadows() const { return m_shadows; }
    int32_t LightCount() const { return m_lightCount; }
    const LightSelection& Lights() const { return m_lights; }
    // Sampler filters set at the last restore.
    uint32_t MinFilter() const { return m_minFilter; }
    uint32_t MagFilter() const { return m_magFilter; }

private:
    // What the effect manager asks of the scene's lighting, answered here.
    class Lighting : public EffectLighting {
    public:
        explicit Lighting(MaterialManager_DX9& owner)
            : m_owner(owner)
        {
        }
        void AmbientColour(float out[3]) override { m_owner.AmbientColour(out); }
        void SelectedLights(const Matrix& world, int32_t kind, Vec3 positions[4], float second[4][4],
                            float colours[4][4]) override
        {
            m_owner.SelectedLights(world, kind, positions, second, colours);
        }

    private:
        MaterialManager_DX9& m_owner;
    };

    void SetOpaqueStatesOfMode(int32_t mode);
    void SetTextureFactor(int32_t fadeAlpha, bool fading);

    Win32DX8_Engine* m_engine;
    Win32DX9_States* m_states = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    MaterialEffects* m_effects = nullptr;
    [[maybe_unused]] bool m_litAllowed;
    uint32_t m_mipFilter = 2;
    uint32_t m_minFilter = 2;
    uint32_t m_magFilter = 2;
    int32_t m_lightCount = 0;
    LightSelection m_lights;
    AmbientVolumeManager_DX9* m_ambient = nullptr;
    ShadowManager_DX9* m_shadows = nullptr;
    Lighting m_lighting{*this};
    // Per-flush caches.
    int32_t m_lastMatrix = -1;
    int32_t m_lastDepth = -1;
    int32_t m_lastRebind = 0;
    IDirect3DVertexBuffer9* m_lastVertexBuffer = nullptr;
    AnimationController* m_lastController = nullptr;
    float m_lastTime = 0.0f;
};
