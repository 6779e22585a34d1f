#pragma once
// The effect layer of a D3DX effect file, read by our own parser: the global
// parameters with their types and sizes, the techniques with their passes and
// state assignments, and the shader bodies with the effect layer blanked out
// (lines kept) for a compiler. The text is untrusted: its length, nesting and
// counts are bounded, and every fault is a message, never a crash.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class EffectStateKind : uint8_t { Render, Stage, Sampler, VertexShader, PixelShader };

struct EffectStateAssignment {
    EffectStateKind kind = EffectStateKind::Render;
    uint32_t index = 0; // the stage or sampler
    uint32_t state = 0; // the device's state type
    uint32_t value = 0;
    // Shaders: the profile ("vs_2_0") and entry function; an empty profile unsets the shader.
    std::string profile;
    std::string entry;
};

struct EffectPass {
    std::string name;
    std::vector<EffectStateAssignment> states;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectPass> passes;
};

struct EffectParameter {
    std::string name;
    std::string type;
    std::string semantic;
    // The bytes SetValue takes (0 for textures and samplers, which are not set by value).
    uint32_t bytes = 0;
    // The register of a `register(sN)` binding, or -1.
    int32_t samplerRegister = -1;
    // Numeric initialiser, packed as SetValue would (empty: zeros).
    std::vector<uint8_t> initial;
};

class EffectSource {
public:
    // Bounds on untrusted text.
    static constexpr size_t kMaxTextBytes = 1u << 20;
    static constexpr int kMaxNesting = 32;
    static constexpr size_t kMaxNameLength = 255;
    static constexpr size_t kMaxParameters = 256;
    static constexpr size_t kMaxTechniques = 32;
    static constexpr size_t kMaxPasses = 16;
    static constexpr size_t kMaxStates = 128;
    // Bounds on what reaches the shader compiler, whose parser and tree walks
    // recurse: brackets of every kind and prefix operators nest at most
    // kMaxNesting deep together, one statement holds at most this many
    // operators (items of an initialiser list are not operators), and one
    // function body at most this many tokens.
    static constexpr int kMaxExpressionOperators = 512;
    static constexpr size_t kMaxBodyTokens = 16384;

    // False with `error` ("line N: what") when the text is not an effect this
    // layer takes; the object is then left empty.
    bool Parse(const std::string& text, std::string& error);

    const EffectParameter* FindParameter(const std::string& name) const;
    const EffectTechnique* FindTechnique(const std::string& name) const;

    std::vector<EffectParameter> parameters;
    std::vector<EffectTechnique> techniques;
    // Names of the functions the bodies define.
    std::vector<std::string> functions;
    // The text with techniques and sampler_state blocks blanked.
    std::string body;
};

} // namespace Platform
