#pragma once
// One stage of an effect's HLSL bodies (the D3D9 dialect) compiled to GLSL
// 330: glslang's HLSL front end makes SPIR-V, SPIRV-Cross makes the GLSL.
// The rewrites that let D3D9 bodies run here, in one place:
// - a vertex output of semantic POSITION becomes SV_Position;
// - vertex inputs sit at fixed locations by semantic (EffectConventions.h),
//   varyings are named by semantic so that the stages meet by meaning, not by
//   declaration order;
// - `register(sN)` samplers are unit N;
// - the globals are one std140 block whose layout is handed back, so that
//   the parameters' bytes can be packed into it (matrices as D3DX packs them).
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct EffectBlockMember {
    std::string name;
    uint32_t offset = 0;
    // Arrays: element count and stride (1 and 0 for a single value).
    uint32_t elements = 1;
    uint32_t arrayStride = 0;
    // Components of a vector, or of each of a matrix's stored vectors.
    uint32_t vectorSize = 1;
    // Matrices: GL columns (1 for vectors) and whether stored by rows.
    uint32_t columns = 1;
    bool rowMajor = false;
};

struct EffectBlockLayout {
    uint32_t size = 0;
    std::vector<EffectBlockMember> members;
};

struct EffectStageGlsl {
    std::string glsl;
    // Sampler uniforms and their units.
    std::vector<std::pair<std::string, int>> samplers;
    EffectBlockLayout block;
};

// The uniform block's name in every generated stage.
constexpr const char* kEffectBlockName = "KavanEffectGlobals";
// The pixel stage's output.
constexpr const char* kEffectTargetName = "kv_target";

// Arrays of an effect, global or local, hold at most this many elements
// (arrays of arrays counted together): a shader model 3 stage has a few
// hundred registers, and a driver takes minutes over a huge local array.
constexpr uint32_t kMaxEffectArrayElements = 1024;

// False with the compiler's text when the entry does not compile.
bool CompileEffectStage(const std::string& body, const std::string& entry, bool vertex, EffectStageGlsl* out,
                        std::string* error);

} // namespace Platform
