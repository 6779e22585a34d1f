#pragma once
// The GL device's programs of one effect: per technique and pass the linked
// program of its two shaders, or none for a pass drawn by the fixed-function
// pipeline. Passes with the same entries share one program.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Direct3D/EffectPrograms.h"
#include "Platform/OpenGL/GlEffectProgram.h"

namespace Platform {

class GlEffectPrograms : public EffectPrograms {
public:
    // False with the compiler's text (naming the technique) when a pass fails.
    bool Build(const EffectSource& source, std::string* error);
    // Null for a pass without shaders.
    GlEffectProgram* Pass(size_t technique, size_t pass) const;
    // The parameters' names in the source's order.
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
    std::vector<std::vector<std::shared_ptr<GlEffectProgram>>> m_passes;
};

} // namespace Platform
