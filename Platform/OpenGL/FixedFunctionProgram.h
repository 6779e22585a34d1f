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

    // `runMatrices` above zero makes the variant that draws a run of draws
    // differing only in their matrices: each draw's vertices take the
    // matrix of their place in the run from the buffer texture on
    // kRunMatrixUnit.
    static std::string VertexSource(const FixedFunctionKey& key, int runMatrices = 0);
    static std::string FragmentSource(const FixedFunctionKey& key);

    // Compiles and links; Valid() false (and `error` set) when GL refuses.
    FixedFunctionProgram(const FixedFunctionKey& key, std::string* error, int runMatrices = 0);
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
    // The run variant's: its matrices' sampler, the first vertex and one
    // over each draw's vertex count.
    int runMatrixArray = -1;
    int runStart = -1;
    int runStep = -1;
    // The values last given, so that unchanged uniforms are not set again.
    float last[29] = {};
    bool lastValid = false;

private:
    unsigned m_program = 0;
};

} // namespace Platform
