#pragma once
// One shader effect of the material manager. A base effect is compiled from
// its ".fx" file when the device objects are restored; an instance carries a
// full effect key (with its stage options) and draws through its base's
// compiled effect. Begin sets the draw's parameters and picks the technique.
#include <cstdint>
#include <string>

#include "Engine/Core/Math/Matrix.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Shared/System/TextureAnimation.h"
#include "Shared/System/Win32DX8/Render/MaterialEffect.h"

class EffectManager_DX9;
class Win32DX8_Engine;
class VertexDeclarationSet;

class Effect_DX9 : public MaterialEffect {
public:
    static constexpr int kParameterCount = 7;
    static constexpr int kTechniqueCount = 3;
    // No vertex declaration is set by Begin.
    static constexpr int32_t kNoDeclaration = 8;

    // The decoded stage descriptor of one texture stage.
    struct StageOptions {
        uint8_t kind = 0;
        uint8_t options[3] = {};
        uint8_t flags[2] = {};
    };

    // A base effect, compiled from `path` at restore.
    Effect_DX9(EffectManager_DX9* manager, uint32_t keyLow, uint32_t keyHigh, const char* path, bool lit);
    // An instance of `base` with the full key.
    Effect_DX9(EffectManager_DX9* manager, uint32_t keyLow, uint32_t keyHigh, Effect_DX9* base, bool lit);
    ~Effect_DX9() override;
    Effect_DX9(const Effect_DX9&) = delete;
    Effect_DX9& operator=(const Effect_DX9&) = delete;

    // Takes the manager's device (counted).
    void RefreshDevice();
    // Compiles a base effect; instances do nothing. False when it failed.
    bool Restore();
    // Releases a base effect's compiled effect.
    void Invalidate();

    // The flush's combined view-projection and view matrices.
    void SetMatrices(const Matrix& viewProjection, const Matrix& view) override;
    void SetVertexDeclarationIndex(int32_t index) override { m_declarationIndex = index; }
    // Sets the draw's parameters and the technique, begins the effect and
    // gives its pass count (0 without a usable compiled effect).
    int32_t Begin(int32_t kind, const Matrix& world, const float uvBlock[4], const Matrix* normal,
                  float alpha) override;
    void ApplyPass(int32_t pass) override;
    void End() override;

    uint32_t KeyLow() const { return m_keyLow; }
    uint32_t KeyHigh() const { return m_keyHigh; }
    uint32_t MaskedKeyLow() const { return m_maskedLow; }
    uint32_t MaskedKeyHigh() const { return m_maskedHigh; }
    bool IsInstance() const { return m_instance; }
    Effect_DX9* Base() const { return m_base; }
    const std::string& Path() const { return m_path; }
    bool Lit() const { return m_lit; }
    int32_t StageCount() const { return m_stageCount; }
    const StageOptions& Stage(int i) const { return m_stages[i]; }
    bool Bit30Flag() const { return m_bit30; }
    // The compiled effect drawn through (the base's for an instance), or null.
    ID3DXEffect* Compiled() const;
    // The technique Begin would choose for an alpha.
    int32_t ChooseTechnique(float alpha) const;
    static const char* ParameterName(int index);
    static const char* TechniqueName(int index);

private:
    void Decode();
    void SetParameter(int index, const void* data, UINT bytes, int line);
    // The base's state that Begin reads.
    const Effect_DX9& Owner() const { return m_instance && m_base ? *m_base : *this; }

    // The log's lines for a refused effect file: its key, its path, why.
    void NameRefusal(const std::string& why) const;

    uint32_t m_keyLow;
    uint32_t m_keyHigh;
    uint32_t m_maskedLow;
    uint32_t m_maskedHigh;
    EffectManager_DX9* m_manager;
    Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
    VertexDeclarationSet* m_declarations;
    int32_t m_stageCount = 0;
    StageOptions m_stages[4];
    bool m_bit30 = false;
    ID3DXEffect* m_effect = nullptr;
    bool m_instance;
    Effect_DX9* m_base;
    std::string m_path;
    Matrix m_viewProjection{};
    Matrix m_view{};
    bool m_matricesDirty = false;
    bool m_lit;
    int32_t m_declarationIndex = kNoDeclaration;
    D3DXHANDLE m_parameters[kParameterCount] = {};
    D3DXHANDLE m_techniques[kTechniqueCount] = {};
    // The record's texture animation: made with its defaults, read by nothing.
    TextureAnimation m_textureAnimation;
    // The techniques all validated at the last compile.
    bool m_usable = false;
    bool m_inPass = false;
    bool m_begun = false;
};
