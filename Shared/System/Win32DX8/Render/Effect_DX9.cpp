/*
 * Compiles a shader effect file through D3DX and feeds it the values of one draw at a time. A base
 * owns the compiled effect with its parameter and technique handles; an instance reaches them
 * through Owner and adds its own decoded options, matrices and begun state. A draw runs
 * SetMatrices and the declaration index first, then Begin, ApplyPass for each pass, and End.
 * Restore and Invalidate follow the device's life and do real work on a base alone.
 */
#include "Shared/System/Win32DX8/Render/Effect_DX9.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Win32/Win32.h"
#include "Shared/System/Win32DX8/Render/EffectLighting.h"
#include "Shared/System/Win32DX8/Render/EffectManager_DX9.h"
#include "Shared/System/Win32DX8/Render/VertexDeclarationSet.h"

namespace {

// The order must match the Parameter enum below, because Restore stores each handle at its name's
// index and Begin looks it up by the enum.
const char* const kParameterNames[Effect_DX9::kParameterCount] = {
    "gWorldViewProjection", "gLights", "gEyePosition", "gNormalTransform", "gUVMod", "gObjWorld", "gAlphaModifier"};
const char* const kTechniqueNames[Effect_DX9::kTechniqueCount] = {"Teq_Opaque", "Teq_PunchThru", "Teq_Transparent"};

enum Parameter { WorldViewProjection, Lights, EyePosition, NormalTransform, UVMod, ObjWorld, AlphaModifier };
// The values index kTechniqueNames and also equal the stage option that ChooseTechnique returns
// unchanged, so renumbering them changes which technique a key draws with.
enum Technique { Opaque, PunchThru, Transparent };

HRESULT Check(HRESULT result, int line)
{
    return CheckDXResult(result, "Effect_DX9", line);
}

// The default key is a marker rather than packed stage descriptors, so it is neither masked nor
// decoded. Masking would turn its low word 0xF0F0F0F0 into 0x00100010.
bool DefaultKey(uint32_t low, uint32_t high)
{
    return low == EffectManager_DX9::kDefaultKeyLow && high == EffectManager_DX9::kDefaultKeyHigh;
}

} // namespace

// Nothing is compiled here: the effect draws only after Restore has succeeded. A null path is kept
// as an empty string.
Effect_DX9::Effect_DX9(EffectManager_DX9* manager, uint32_t keyLow, uint32_t keyHigh, const char* path, bool lit)
    : m_keyLow(keyLow)
    , m_keyHigh(keyHigh)
    , m_maskedLow(DefaultKey(keyLow, keyHigh) ? keyLow : keyLow & EffectManager_DX9::kKindMask)
    , m_maskedHigh(DefaultKey(keyLow, keyHigh) ? keyHigh : keyHigh & EffectManager_DX9::kKindMask)
    , m_manager(manager)
    , m_engine(manager->Engine())
    , m_declarations(&manager->Declarations())
    , m_instance(false)
    , m_base(nullptr)
    , m_path(path ? path : "")
    , m_lit(lit)
{
    m_viewProjection.SetIdentity();
    m_view.SetIdentity();
    Decode();
    RefreshDevice();
}

// The base is kept as a bare pointer and read on every draw, so it must outlive the instance. The
// masked key is the base's, while the full key is decoded again for the instance's own options.
Effect_DX9::Effect_DX9(EffectManager_DX9* manager, uint32_t keyLow, uint32_t keyHigh, Effect_DX9* base, bool lit)
    : m_keyLow(keyLow)
    , m_keyHigh(keyHigh)
    , m_maskedLow(base->m_maskedLow)
    , m_maskedHigh(base->m_maskedHigh)
    , m_manager(manager)
    , m_engine(base->m_engine)
    , m_declarations(base->m_declarations)
    , m_instance(true)
    , m_base(base)
    , m_path("Clone")
    , m_lit(lit)
{
    m_viewProjection.SetIdentity();
    m_view.SetIdentity();
    Decode();
    RefreshDevice();
}

Effect_DX9::~Effect_DX9()
{
    Invalidate();
    if (m_device)
        m_device->Release();
}

// Splits the 64-bit key into four 16-bit descriptors, stage 0 in the lowest bits: kind in bits
// 0-4, three 2-bit options from bit 5, two flags at bits 11 and 12. A descriptor of 0x0C21 gives
// kind 1, options 1, 0, 2 and flags 1, 0.
void Effect_DX9::Decode()
{
    m_stageCount = 0;
    m_bit30 = false;
    for (StageOptions& s : m_stages)
        s = StageOptions{};
    if (DefaultKey(m_keyLow, m_keyHigh))
        return;
    // The last descriptor loses its top three bits, since bit 30 of the high word is a flag of its
    // own, read after the loop.
    const uint32_t descriptors[4] = {m_keyLow & 0xFFFFu, m_keyLow >> 16, m_keyHigh & 0xFFFFu,
                                     (m_keyHigh >> 16) & 0x1FFFu};
    for (int i = 0; i < 4; ++i) {
        uint32_t d = descriptors[i];
        StageOptions& s = m_stages[i];
        s.kind = uint8_t(d & 0x1F);
        s.options[0] = uint8_t((d >> 5) & 3);
        s.options[1] = uint8_t((d >> 7) & 3);
        s.options[2] = uint8_t((d >> 9) & 3);
        s.flags[0] = uint8_t((d >> 11) & 1);
        s.flags[1] = uint8_t((d >> 12) & 1);
        // Counts the stages with a nonzero kind, so a gap is not counted: kinds 1, 0, 2, 0 give 2.
        m_stageCount += s.kind != 0;
    }
    m_bit30 = (m_keyHigh >> 30) & 1;
}

// Swaps the counted device reference but compiles nothing; a base needs Restore afterwards to have
// an effect on the new device.
void Effect_DX9::RefreshDevice()
{
    if (m_device)
        m_device->Release();
    m_device = m_manager->Device();
    if (m_device)
        m_device->AddRef();
}

bool Effect_DX9::Restore()
{
    if (m_instance)
        return true;
    // Drops the previous compile first, so a repeated restore does not leak it and a failure below
    // leaves m_usable false.
    Invalidate();
    if (!m_device)
        return false;
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = D3DXCreateEffectFromFileA(m_device, m_path.c_str(), nullptr, nullptr, 0, nullptr, &m_effect, &errors);
    if (FAILED(hr)) {
        std::string text;
        if (errors) {
            // The length is bounded by the buffer size, so text without a terminating zero is not
            // read past its end.
            text.assign(static_cast<const char*>(errors->GetBufferPointer()),
                        strnlen(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize()));
            errors->Release();
        }
        NameRefusal(text);
        Check(hr, __LINE__);
        m_effect = nullptr;
        return false;
    }
    // A successful compile can still hand back a buffer of warnings, which has to be released as
    // well.
    if (errors)
        errors->Release();
    // One technique that fails validation makes the whole effect unusable. The compiled effect
    // stays held until Invalidate, but Begin gives 0 because m_usable was not set.
    for (int i = 0; i < kTechniqueCount; ++i) {
        m_techniques[i] = m_effect->GetTechniqueByName(kTechniqueNames[i]);
        if (FAILED(Check(m_effect->ValidateTechnique(m_techniques[i]), __LINE__))) {
            // The effect draws nothing rather than a technique the device cannot.
            NameRefusal(std::string("technique ") + kTechniqueNames[i] + " is missing or invalid");
            return false;
        }
    }
    for (int i = 0; i < kParameterCount; ++i)
        m_parameters[i] = m_effect->GetParameterByName(nullptr, kParameterNames[i]);
    m_usable = true;
    return true;
}

void Effect_DX9::NameRefusal(const std::string& why) const
{
    // The user's file, refused: a line of the log, not of the debugger. The
    // keys built from one file name it once.
    if (m_manager && !m_manager->FirstRefusal(m_path))
        return;
    const String shown = PathForMessage(m_path.c_str());
    LogPrintf("Effect SUID( 0x%8.8X %8.8X ): %s\n", m_keyLow, m_keyHigh, shown.CStr());
    // The compiler's lines begin with the path as it was given.
    size_t start = 0;
    // Splits the text at newlines and puts the displayable path in front of each line, replacing
    // the raw path where the line already starts with it. An empty reason logs just the key line
    // above.
    while (start < why.size()) {
        size_t end = why.find('\n', start);
        if (end == std::string::npos)
            end = why.size();
        std::string line = why.substr(start, end - start);
        if (line.compare(0, m_path.size(), m_path) == 0)
            line = shown.CStr() + line.substr(m_path.size());
        else
            line = std::string(shown.CStr()) + ": " + line;
        if (!line.empty())
            LogPrintf("%s\n", line.c_str());
        start = end + 1;
    }
}

// Closes an open pass, then the effect, then releases it, as D3DX expects these calls to nest. The
// handles are cleared because they belong to the released effect.
void Effect_DX9::Invalidate()
{
    if (m_instance)
        return;
    if (m_effect) {
        if (m_inPass)
            m_effect->EndPass();
        if (m_begun)
            m_effect->End();
        m_effect->Release();
    }
    m_effect = nullptr;
    m_usable = false;
    m_inPass = m_begun = false;
    for (D3DXHANDLE& h : m_parameters)
        h = nullptr;
    for (D3DXHANDLE& h : m_techniques)
        h = nullptr;
}

ID3DXEffect* Effect_DX9::Compiled() const
{
    return Owner().m_effect;
}

// Kept for the next Begin, which combines the view-projection with the item's world matrix; until
// this is called it is the identity.
void Effect_DX9::SetMatrices(const Matrix& viewProjection, const Matrix& view)
{
    m_viewProjection = viewProjection;
    m_view = view;
    m_matricesDirty = true;
}

// Reads this object's own option, not the base's, so instances of one base can differ. Option 0
// gives Opaque at alpha 1 and Transparent at 0.5; options 1 and 2 hold at any alpha.
int32_t Effect_DX9::ChooseTechnique(float alpha) const
{
    uint8_t choice = m_stages[0].options[2];
    if (alpha < 1.0f && choice == 0)
        return Transparent;
    // Option 3 names no technique of its own; it draws as 0 does.
    if (choice == 3)
        return alpha < 1.0f ? Transparent : Opaque;
    return choice;
}

void Effect_DX9::SetParameter(int index, const void* data, UINT bytes, int line)
{
    Check(Owner().m_effect->SetValue(Owner().m_parameters[index], data, bytes), line);
}

// Every parameter is set before the effect begins, so the values hold for all passes and ApplyPass
// has nothing to commit. A second Begin without End gives 0 and leaves the open one as it is.
int32_t Effect_DX9::Begin(int32_t kind, const Matrix& world, const float uvBlock[4], const Matrix* normal, float alpha)
{
    const Effect_DX9& owner = Owner();
    ID3DXEffect* effect = owner.m_effect;
    if (!effect || !owner.m_usable || m_begun)
        return 0;
    if (m_declarationIndex != kNoDeclaration && m_device)
        Check(m_device->SetVertexDeclaration(m_declarations->Get(m_declarationIndex)), __LINE__);
    SetParameter(UVMod, uvBlock, 16, __LINE__);
    SetParameter(AlphaModifier, &alpha, 4, __LINE__);
    Matrix worldViewProjection;
    MatrixConcat(worldViewProjection, m_viewProjection, world);
    SetParameter(WorldViewProjection, worldViewProjection.m, 64, __LINE__);
    // Without a normal matrix the parameter is not written and keeps the value of an earlier draw,
    // which may come from another instance of the same base.
    if (normal)
        SetParameter(NormalTransform, normal->m, 64, __LINE__);
    SetParameter(ObjWorld, world.m, 64, __LINE__);
    m_matricesDirty = false;
    if (m_lit && (owner.m_parameters[Lights] || owner.m_parameters[EyePosition])) {
        // The inverse world matrix takes the light positions into the object's own space.
        Matrix inverse = world;
        inverse.InvertGeneral();
        // Row 0 is the ambient colour, rows 1-4 the positions, 5-8 the second vectors and 9-12 the
        // colours: 13 rows of 16 bytes, 208 in all.
        float lights[13][4] = {};
        float ambient[3] = {};
        Vec3 positions[4] = {};
        float second[4][4] = {};
        float colours[4][4] = {};
        if (EffectLighting* lighting = m_manager->Lighting()) {
            lighting->AmbientColour(ambient);
            lighting->SelectedLights(world, kind, positions, second, colours);
        }
        lights[0][0] = ambient[0];
        lights[0][1] = ambient[1];
        lights[0][2] = ambient[2];
        lights[0][3] = 1.0f;
        for (int i = 0; i < 4; ++i) {
            Vec3 local;
            inverse.TransformPoint(local, positions[i]);
            lights[1 + i][0] = local.x;
            lights[1 + i][1] = local.y;
            lights[1 + i][2] = local.z;
            lights[1 + i][3] = 1.0f;
            std::memcpy(lights[5 + i], second[i], 16);
            std::memcpy(lights[9 + i], colours[i], 16);
        }
        SetParameter(Lights, lights, sizeof lights, __LINE__);
        Vec3 eye{};
        if (m_engine)
            m_engine->GetCamera().GetPosition(&eye);
        const float eyeValue[3] = {eye.x, eye.y, eye.z};
        SetParameter(EyePosition, eyeValue, 12, __LINE__);
    }
    // The choice comes from this object's options, the handle from the owner that compiled it.
    Check(effect->SetTechnique(owner.m_techniques[ChooseTechnique(alpha)]), __LINE__);
    UINT passes = 0;
    if (FAILED(Check(effect->Begin(&passes, 0), __LINE__)))
        return 0;
    m_begun = true;
    return int32_t(passes);
}

// Ends the pass before it, so the caller just counts upwards; End closes the last one. If
// BeginPass fails, m_inPass stays false and no EndPass is sent for it.
void Effect_DX9::ApplyPass(int32_t pass)
{
    ID3DXEffect* effect = Owner().m_effect;
    if (!effect || !m_begun)
        return;
    if (m_inPass)
        Check(effect->EndPass(), __LINE__);
    m_inPass = SUCCEEDED(Check(effect->BeginPass(UINT(pass)), __LINE__));
}

// Does nothing when no Begin is open, so a caller may call it even after Begin gave 0 passes.
void Effect_DX9::End()
{
    ID3DXEffect* effect = Owner().m_effect;
    if (!effect || !m_begun)
        return;
    if (m_inPass)
        Check(effect->EndPass(), __LINE__);
    Check(effect->End(), __LINE__);
    m_inPass = m_begun = false;
}

const char* Effect_DX9::ParameterName(int index)
{
    return index >= 0 && index < kParameterCount ? kParameterNames[index] : nullptr;
}

const char* Effect_DX9::TechniqueName(int index)
{
    return index >= 0 && index < kTechniqueCount ? kTechniqueNames[index] : nullptr;
}
