#pragma once
// The one generated GLSL pipeline of the fixed-function subset: a program
// made from a FixedFunctionKey, and its uniforms. Vertex inputs sit at the
// locations of GlConventions.h.
#include <string>

#include "Platform/OpenGL/FixedFunctionKey.h"
#include "Platform/OpenGL/GlConventions.h"

namespace Platform {

class FixedFunctionProgram {
public:
    static constexpr unsigned kPosition = kPositionLocation;
    static constexpr unsigned kColour = kColourLocation;
    static constexpr unsigned kTexCoord0 = kTexCoordLocation0;
    static constexpr int kTexCoordSets = Platform::kTexCoordSets;

    static std::string VertexSource(const FixedFunctionKey& key);
    static std::string FragmentSource(const FixedFunctionKey& key);

    // Compiles and links; Valid() false (and `error` set) when GL refuses.
    FixedFunctionProgram(const FixedFunctionKey& key, std::string* error);
    ~FixedFunctionProgram();
    FixedFunctionProgram(const FixedFunctionProgram&) = delete;
    FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;

    bool Valid() const { return m_program != 0; }
    unsigned Program() const { return m_program; }
    int worldViewProjection = -1;
    int viewport = -1;
    int depthRange = -1;
    int halfPixel = -1;
    int textureFactor = -1;
    int alphaReference = -1;
    // The values last given, so that unchanged uniforms are not set again.
    float last[29] = {};
    bool lastValid = false;

private:
    unsigned m_program = 0;
};

} // namespace Platform
