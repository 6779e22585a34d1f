// The effect-layer parser of the utility library on any text. Holds: a text
// it takes has a technique, every pass's states are within the bounds, every
// compiled function is defined, and the bodies keep the text's length and
// lines; a text it refuses leaves a message and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Direct3D/EffectSource.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    Platform::EffectSource source;
    std::string error;
    if (!source.Parse(text, error)) {
        Check(!error.empty());
        Check(source.techniques.empty() && source.parameters.empty() && source.body.empty());
        return 0;
    }
    Check(!source.techniques.empty() && source.techniques.size() <= Platform::EffectSource::kMaxTechniques);
    Check(source.parameters.size() <= Platform::EffectSource::kMaxParameters);
    Check(source.body.size() == text.size());
    Check(std::count(source.body.begin(), source.body.end(), '\n') == std::count(text.begin(), text.end(), '\n'));
    for (const Platform::EffectTechnique& technique : source.techniques) {
        Check(technique.passes.size() <= Platform::EffectSource::kMaxPasses);
        for (const Platform::EffectPass& pass : technique.passes) {
            Check(pass.states.size() <= Platform::EffectSource::kMaxStates);
            for (const Platform::EffectStateAssignment& state : pass.states)
                Check(state.entry.empty() || std::find(source.functions.begin(), source.functions.end(),
                                                       state.entry) != source.functions.end());
        }
    }
    for (const Platform::EffectParameter& p : source.parameters)
        Check(p.initial.empty() || p.initial.size() == p.bytes);
    return 0;
}
