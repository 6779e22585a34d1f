/*
 * Turns a fixed-function key into GLSL text and a linked GL program with its uniform locations.
 * VertexSource serves either vertices already placed on the screen or vertices that still need a
 * matrix, and FragmentSource chains the texture stages and ends with the alpha test. The
 * constructor compiles both, links them, looks up the uniforms and ties each sampler to its unit;
 * after a failure m_program stays zero. Construction and destruction need a current GL context,
 * and a successful construction leaves the new program in use.
 */
#include "Platform/OpenGL/FixedFunctionProgram.h"

#include <cstdio>

#include "Platform/OpenGL/GlApi.h"

namespace Platform {

namespace {

// Names the shader variable an argument reads. The low two bits alone choose, so the index stays
// inside the tables: 6 picks entry 2, the texture, just as 2 does.
const char* Argument(uint8_t arg, bool alpha)
{
    // D3DTA_DIFFUSE, CURRENT, TEXTURE, TFACTOR.
    static const char* const colour[] = {"diffuse.rgb", "current.rgb", "tex.rgb", "u_textureFactor.rgb"};
    static const char* const alphas[] = {"diffuse.a", "current.a", "tex.a", "u_textureFactor.a"};
    return alpha ? alphas[arg & 3] : colour[arg & 3];
}

// The expression of one stage for its colour or its alpha half. The operation numbers are the
// key's own, not D3DTEXTUREOP values; 0 and unknown ones pass the current value on unchanged.
std::string Operation(uint8_t op, uint8_t arg1, uint8_t arg2, bool alpha)
{
    std::string a = Argument(arg1, alpha), b = Argument(arg2, alpha);
    switch (op) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return a + " * " + b;
    // Shader variables do not saturate between stages, so the doubled product is capped here: 0.8
    // and 0.7 give 1.12, which becomes 1.0.
    case 4:
        return "min(2.0 * " + a + " * " + b + ", 1.0)";
    case 5:
        // mix takes its second value by the weight: with a at 1, b at 0 and a current alpha of
        // 0.25 the result is 0.25.
        return "mix(" + b + ", " + a + ", current.a)";
    case 6:
        return "max(" + a + " - " + b + ", 0.0)";
    default:
        return alpha ? "current.a" : "current.rgb";
    }
}

// The condition under which a fragment is kept, written over the variables a and r that
// FragmentSource declares just before it. D3DCMP_ALWAYS and unknown values fall to "true".
const char* Compare(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a < r";
    case D3DCMP_EQUAL:
        return "a == r";
    case D3DCMP_LESSEQUAL:
        return "a <= r";
    case D3DCMP_GREATER:
        return "a > r";
    case D3DCMP_NOTEQUAL:
        return "a != r";
    case D3DCMP_GREATEREQUAL:
        return "a >= r";
    default:
        return "true";
    }
}

// Returns a shader that the caller must delete, or 0 with the log in `error`. The log is cut to
// 1023 characters and a terminator; `error` may be null.
unsigned Compile(GLenum type, const std::string& source, std::string* error)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error)
            *error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// The run variant finds its matrix from gl_VertexID, which counts from the draw's first vertex.
// With u_runStart 12 and six vertices a draw, vertex 19 gives (7 + 0.5) / 6 = 1.25, so draw 1,
// whose texels are 4 to 7.
std::string FixedFunctionProgram::VertexSource(const FixedFunctionKey& key, int runMatrices)
{
    auto input = [](unsigned location, const std::string& name) {
        return "layout(location = " + std::to_string(location) + ") in vec4 " + name + ";\n";
    };
    std::string s = "#version 330 core\n" + input(kPosition, "a_position") + input(kColour, "a_colour");
    for (int t = 0; t < kTexCoordSets; ++t)
        s += input(kTexCoord0 + unsigned(t), "a_tex" + std::to_string(t));
    // Transformed vertices use no matrix, so for them the run's uniforms are left out here and the
    // body below ignores `runMatrices` as well.
    if (runMatrices > 0 && !key.Transformed())
        s += "uniform samplerBuffer u_runMatrices;\n"
             "uniform int u_runStart;\n"
             "uniform float u_runStep;\n";
    s += "uniform mat4 u_worldViewProjection;\n"
         "uniform vec4 u_viewport;\n"
         "uniform vec2 u_depthRange;\n"
         "uniform vec2 u_halfPixel;\n"
         "out vec4 v_diffuse;\n"
         "out vec4 v_tex[" +
         std::to_string(kTexCoordSets) +
         "];\n"
         "void main() {\n"
         "    v_diffuse = a_colour;\n";
    for (int t = 0; t < kTexCoordSets; ++t)
        s += "    v_tex[" + std::to_string(t) + "] = a_tex" + std::to_string(t) + ";\n";
    if (key.Transformed()) {
        // Pixels of the target, pixel centres on whole numbers, 1/w in the
        // fourth place; z is already the final depth.
        char half[32];
        // Eight decimals write 0.49609375 exactly.
        std::snprintf(half, sizeof half, "%.8f", double(kHalfPixel));
        // Position and depth are multiplied by w because GL divides by it afterwards: the place on
        // the screen comes out as given, while v_tex is still interpolated in perspective. A
        // fourth value of 0 counts as w = 1, and an empty depth range gives depth 0, so neither
        // divides by zero.
        s += "    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
             "    vec2 ndc = vec2((a_position.x + " + std::string(half) + " - u_viewport.x) * 2.0 / u_viewport.z - 1.0,\n"
             "                    1.0 - (a_position.y + " + std::string(half) + " - u_viewport.y) * 2.0 / u_viewport.w);\n"
             "    float span = u_depthRange.y - u_depthRange.x;\n"
             "    float z = span > 0.0 ? (a_position.z - u_depthRange.x) / span : 0.0;\n"
             "    gl_Position = vec4(ndc * w, z * w, w);\n";
    } else {
        // Row vectors times world, view and projection; the half-pixel
        // shift puts the viewport's corner on a pixel centre.
        // A run's draws have the same vertex count and follow each other:
        // the same product as a single draw's, with its draw's matrix. The
        // draw's place is found without a division (slow on vector units):
        // a vertex's place plus a half, times one over the count, lies at
        // least half a vertex's share from a whole number, far beyond the
        // rounding for the counts and places a run holds. The matrix comes
        // as four whole texels: on llvmpipe far cheaper than a uniform array
        // indexed per vertex.
        if (runMatrices > 0)
            s += "    int draw = int((float(gl_VertexID - u_runStart) + 0.5) * u_runStep);\n"
                 "    mat4 runMatrix = mat4(texelFetch(u_runMatrices, 4 * draw), texelFetch(u_runMatrices, 4 * draw + 1),\n"
                 "                          texelFetch(u_runMatrices, 4 * draw + 2), texelFetch(u_runMatrices, 4 * draw + 3));\n"
                 "    gl_Position = runMatrix * vec4(a_position.xyz, 1.0);\n";
        else
            s += "    gl_Position = u_worldViewProjection * vec4(a_position.xyz, 1.0);\n";
        // Scaled by w so that the shift is the same on the screen after GL's division. y is
        // negated because clip space points up and pixel rows count down.
        s += "    gl_Position.xy += vec2(u_halfPixel.x, -u_halfPixel.y) * gl_Position.w;\n";
    }
    s += "}\n";
    return s;
}

// Each stage overwrites `current`, which the next one may read; it starts as the diffuse colour.
// With no live stage the diffuse colour goes out as it is.
std::string FixedFunctionProgram::FragmentSource(const FixedFunctionKey& key)
{
    std::string s = "#version 330 core\n"
                    "in vec4 v_diffuse;\n"
                    "in vec4 v_tex[" +
                    std::to_string(kTexCoordSets) +
                    "];\n"
                    "uniform vec4 u_textureFactor;\n"
                    "uniform float u_alphaReference;\n";
    // Ends at the first stage without a colour operation, exactly as the loop in main does; if the
    // two differed, the body could name a sampler that was not declared.
    for (int i = 0; i < FixedFunctionKey::kStages; ++i) {
        StageKey st = key.Stage(i);
        if (!st.colourOp)
            break;
        if (st.kind == TextureKind::Flat)
            s += "uniform sampler2D u_sampler" + std::to_string(i) + ";\n";
        else if (st.kind == TextureKind::Volume)
            s += "uniform sampler3D u_sampler" + std::to_string(i) + ";\n";
    }
    s += "out vec4 o_colour;\n"
         "void main() {\n"
         "    vec4 diffuse = v_diffuse;\n"
         "    vec4 current = diffuse;\n"
         "    vec4 tex;\n";
    for (int i = 0; i < FixedFunctionKey::kStages; ++i) {
        StageKey st = key.Stage(i);
        if (!st.colourOp)
            break;
        // A coordinate set past the ones passed on would index outside v_tex, so it reads as zero.
        std::string set = st.texCoord < kTexCoordSets ? "v_tex[" + std::to_string(st.texCoord) + "]" : "vec4(0.0)";
        std::string sampler = "u_sampler" + std::to_string(i);
        if (st.kind == TextureKind::Flat)
            s += "    tex = texture(" + sampler + ", " + set + ".xy);\n";
        else if (st.kind == TextureKind::Volume)
            s += "    tex = texture(" + sampler + ", " + set + ".xyz);\n";
        else
            s += "    tex = vec4(1.0);\n"; // nothing bound reads opaque white
        // A disabled alpha operation beside a live colour one keeps the
        // current alpha.
        s += "    current = vec4(" + Operation(st.colourOp, st.colourArg1, st.colourArg2, false) + ", " +
             Operation(st.alphaOp, st.alphaArg1, st.alphaArg2, true) + ");\n";
    }
    // Alpha is brought to whole steps of 255 before the comparison, matching the 0 to 255 scale of
    // the reference: 0.5 becomes floor(128.0) = 128. The function is part of the program, the
    // reference a uniform, so a new reference needs no new program.
    if (key.AlphaTest()) {
        s += "    float a = floor(current.a * 255.0 + 0.5);\n"
             "    float r = u_alphaReference;\n"
             "    if (!(" +
             std::string(Compare(key.AlphaFunc())) + ")) discard;\n";
    }
    s += "    o_colour = current;\n"
         "}\n";
    return s;
}

FixedFunctionProgram::FixedFunctionProgram(const FixedFunctionKey& key, std::string* error, int runMatrices)
{
    unsigned vs = Compile(GL_VERTEX_SHADER, VertexSource(key, runMatrices), error);
    // Not tried once the vertex shader has failed, so `error` keeps that first message.
    unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, FragmentSource(key), error) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect at the link, so it must come before it.
    glBindFragDataLocation(program, 0, "o_colour");
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them now and frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error)
            *error = log;
        glDeleteProgram(program);
        return;
    }
    // Set only after a good link, so Valid() is true just for a program that can be used.
    m_program = program;
    // GL gives -1 for a uniform the shader does not use. GlDevice tests the matrix's location for
    // this to learn whether a draw takes a matrix at all.
    worldViewProjection = glGetUniformLocation(program, "u_worldViewProjection");
    viewport = glGetUniformLocation(program, "u_viewport");
    depthRange = glGetUniformLocation(program, "u_depthRange");
    halfPixel = glGetUniformLocation(program, "u_halfPixel");
    textureFactor = glGetUniformLocation(program, "u_textureFactor");
    alphaReference = glGetUniformLocation(program, "u_alphaReference");
    runMatrixArray = glGetUniformLocation(program, "u_runMatrices");
    runStart = glGetUniformLocation(program, "u_runStart");
    runStep = glGetUniformLocation(program, "u_runStep");
    // glUniform1i acts on the program in use, so this comes before the samplers are set.
    glUseProgram(program);
    // Samplers start at unit 0, and GL refuses to draw when samplers of different types share a
    // unit.
    if (runMatrixArray >= 0)
        glUniform1i(runMatrixArray, GLint(kRunMatrixUnit));
    // Stage i samples unit i. Stages that are not live or have no texture have no such uniform and
    // are passed over.
    for (int i = 0; i < FixedFunctionKey::kStages; ++i) {
        int at = glGetUniformLocation(program, ("u_sampler" + std::to_string(i)).c_str());
        if (at >= 0)
            glUniform1i(at, i);
    }
}

// The only owner of the program name, which is why copying is deleted in the class.
FixedFunctionProgram::~FixedFunctionProgram()
{
    if (m_program)
        glDeleteProgram(m_program);
}

} // namespace Platform
