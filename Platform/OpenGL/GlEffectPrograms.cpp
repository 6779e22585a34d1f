/*
 * Builds the programs for an effect's passes and hands them out by technique and pass index. Build
 * walks the techniques in order, finds the two shader entries a pass sets and links them, reusing
 * a program already linked for the same pair. Build appends to the name and pass lists, so it
 * expects an object that has not been built before.
 */
#include "Platform/OpenGL/GlEffectPrograms.h"

#include <map>

namespace Platform {

bool GlEffectPrograms::Build(const EffectSource& source, std::string* error)
{
    for (const EffectParameter& p : source.parameters)
        m_names.push_back(p.name);
    // Needed only while building; afterwards the shared pointers in m_passes keep the programs
    // alive.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<GlEffectProgram>> linked;
    for (const EffectTechnique& technique : source.techniques) {
        std::vector<std::shared_ptr<GlEffectProgram>> passes;
        for (const EffectPass& pass : technique.passes) {
            std::string vertex, pixel;
            bool vertexSet = false, pixelSet = false;
            // A later assignment of the same kind replaces an earlier one.
            for (const EffectStateAssignment& a : pass.states) {
                if (a.kind == EffectStateKind::VertexShader) {
                    vertex = a.entry;
                    vertexSet = true;
                } else if (a.kind == EffectStateKind::PixelShader) {
                    pixel = a.entry;
                    pixelSet = true;
                }
            }
            if (vertex.empty() && pixel.empty()) {
                // The null entry keeps later passes at their own index.
                passes.push_back(nullptr);
                continue;
            }
            if (vertex.empty() || pixel.empty()) {
                *error = "technique " + technique.name + ": a pass sets " + (vertexSet ? "a vertex" : "a pixel") +
                         " shader without the other (" + (pixelSet ? "pixel" : "vertex") +
                         " shaders of the fixed-function pipeline are not supported)";
                return false;
            }
            // A pair seen for the first time is inserted as null, which the test below takes as
            // the cue to compile.
            auto& program = linked[{vertex, pixel}];
            if (!program) {
                std::string why;
                program = std::make_shared<GlEffectProgram>(source, vertex, pixel, &why);
                if (!program->Valid()) {
                    *error = "technique " + technique.name + ": " + why;
                    return false;
                }
            }
            passes.push_back(program);
        }
        m_passes.push_back(std::move(passes));
    }
    return true;
}

// An index out of range gives null too, just like a pass without shaders.
GlEffectProgram* GlEffectPrograms::Pass(size_t technique, size_t pass) const
{
    if (technique >= m_passes.size() || pass >= m_passes[technique].size())
        return nullptr;
    return m_passes[technique][pass].get();
}

} // namespace Platform
