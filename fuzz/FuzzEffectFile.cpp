// The effect-layer parser of the utility library on any text. Holds: a text
// it takes has a technique, every pass's states are within the bounds, every
// compiled function is defined, and the bodies keep the text's length and
// lines; a text it refuses leaves a message and nothing else.
// With KAVAN_FUZZ_EFFECT_COMPILE=1 (the compile mode) every function a pass
// compiles also goes through glslang and SPIRV-Cross, as the GL device
// compiles it (no GL is needed): it compiles to GLSL whose arrays stay
// within their bound, or fails with the compiler's text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "Platform/Direct3D/EffectSource.h"
#include "Platform/OpenGL/EffectCompiler.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckEffectFile(bool holds)
{
    if (!holds)
        std::abort();
}

bool CompileMode()
{
    static const bool on = [] {
        const char* mode = std::getenv("KAVAN_FUZZ_EFFECT_COMPILE");
        return mode && std::strcmp(mode, "1") == 0;
    }();
    return on;
}

void CompileEntries(const Platform::EffectSource& source)
{
    std::set<std::pair<std::string, bool>> done;
    for (const Platform::EffectTechnique& technique : source.techniques)
        for (const Platform::EffectPass& pass : technique.passes)
            for (const Platform::EffectStateAssignment& state : pass.states) {
                const bool vertex = state.kind == Platform::EffectStateKind::VertexShader;
                if (state.entry.empty() || !done.insert({state.entry, vertex}).second)
                    continue;
                Platform::EffectStageGlsl stage;
                std::string error;
                if (!Platform::CompileEffectStage(source.body, state.entry, vertex, &stage, &error)) {
                    CheckEffectFile(!error.empty());
                    continue;
                }
                CheckEffectFile(!stage.glsl.empty());
                for (const Platform::EffectBlockMember& member : stage.block.members)
                    CheckEffectFile(member.elements <= Platform::kMaxEffectArrayElements);
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    Platform::EffectSource source;
    std::string error;
    if (!source.Parse(text, error)) {
        CheckEffectFile(!error.empty());
        CheckEffectFile(source.techniques.empty() && source.parameters.empty() && source.body.empty());
        return 0;
    }
    CheckEffectFile(!source.techniques.empty() && source.techniques.size() <= Platform::EffectSource::kMaxTechniques);
    CheckEffectFile(source.parameters.size() <= Platform::EffectSource::kMaxParameters);
    CheckEffectFile(source.body.size() == text.size());
    CheckEffectFile(std::count(source.body.begin(), source.body.end(), '\n') == std::count(text.begin(), text.end(), '\n'));
    for (const Platform::EffectTechnique& technique : source.techniques) {
        CheckEffectFile(technique.passes.size() <= Platform::EffectSource::kMaxPasses);
        for (const Platform::EffectPass& pass : technique.passes) {
            CheckEffectFile(pass.states.size() <= Platform::EffectSource::kMaxStates);
            for (const Platform::EffectStateAssignment& state : pass.states)
                CheckEffectFile(state.entry.empty() || std::find(source.functions.begin(), source.functions.end(),
                                                       state.entry) != source.functions.end());
        }
    }
    for (const Platform::EffectParameter& p : source.parameters)
        CheckEffectFile(p.initial.empty() || p.initial.size() == p.bytes);
    if (CompileMode())
        CompileEntries(source);
    return 0;
}
