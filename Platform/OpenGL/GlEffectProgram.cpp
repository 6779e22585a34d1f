/*
 * Builds one linked GL program from a pair of effect entries and feeds it a draw's parameters. The
 * constructor compiles both entries to GLSL, wraps their mains with the device's conventions,
 * links them and looks up the uniforms. Upload then matches parameter values to block members by
 * name, packs them into m_block and copies that into a slice of a uniform ring bound at point 0.
 * Both need the GL context current, and Upload sets uniforms on whichever program is in use, so
 * the caller must have this one in use first.
 */
#include "Platform/OpenGL/GlEffectProgram.h"

#include <algorithm>
#include <cstring>

#include "Platform/OpenGL/EffectConventions.h"
#include "Platform/OpenGL/GlApi.h"

namespace Platform {

namespace {

// The generated stage's main becomes a function the convention wrapper calls.
std::string Wrapped(const std::string& glsl, const std::string& tail, const std::string& uniforms)
{
    // Text without a "void main()" comes back unchanged, with neither the uniforms nor the tail.
    std::string s = glsl;
    size_t at = s.find("void main()");
    if (at == std::string::npos)
        return s;
    s.replace(at, std::strlen("void main()"), "void kv_main()");
    // Uniforms go after the version line.
    size_t line = s.find('\n');
    // GLSL lets nothing but comments and white space stand before #version, so the declarations
    // cannot simply go at the front.
    s.insert(line == std::string::npos ? s.size() : line + 1, uniforms);
    // The tail runs after the stage's own code, so it can adjust or test the outputs that code has
    // written.
    return s + "\nvoid main()\n{\n    kv_main();\n" + tail + "}\n";
}

// Returns the shader's name, or 0 with the start of GL's log in `error`; a shader that failed is
// deleted here, so the caller has nothing to release.
unsigned CompileGl(unsigned kind, const std::string& text, std::string* error)
{
    GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string("the GL compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Copies four bytes at a time, and a copy that would run past either buffer is skipped. A value
// shorter than its member therefore leaves the rest of the member as it was, which is zero when
// Upload calls.
void PackEffectParameter(const EffectBlockMember& member, const uint8_t* bytes, size_t size, uint8_t* block,
                         size_t blockSize)
{
    auto put = [&](size_t to, size_t from) {
        if (to + 4 <= blockSize && from + 4 <= size)
            std::memcpy(block + to, bytes + from, 4);
    };
    if (member.columns > 1) {
        // HLSL rows are GL columns. D3DX hands the matrix by HLSL rows
        // (C = vectorSize values each); a row-major block stores GL rows.
        const uint32_t hlslColumns = member.vectorSize, hlslRows = member.columns;
        for (uint32_t r = 0; r < hlslRows; ++r)
            for (uint32_t c = 0; c < hlslColumns; ++c) {
                // With 4 HLSL rows of 3 columns, row 1 column 2 is read from byte (1 * 3 + 2) * 4
                // = 20. It goes to offset + 2 * 16 + 4 = 36 in a row-major block and to offset +
                // 16 + 8 = 24 otherwise.
                size_t from = (size_t(r) * hlslColumns + c) * 4;
                size_t to = member.rowMajor ? member.offset + size_t(c) * 16 + size_t(r) * 4
                                            : member.offset + size_t(r) * 16 + size_t(c) * 4;
                put(to, from);
            }
        return;
    }
    // Values arrive tightly packed but the block spaces elements by arrayStride: for
    // three-component elements at stride 16, component 1 of element 2 moves from byte 28 to offset
    // + 36.
    for (uint32_t e = 0; e < member.elements; ++e)
        for (uint32_t c = 0; c < member.vectorSize; ++c)
            put(member.offset + size_t(e) * member.arrayStride + size_t(c) * 4,
                (size_t(e) * member.vectorSize + c) * 4);
}

// m_program is set only once the link has succeeded, so a return before that leaves Valid() false.
GlEffectProgram::GlEffectProgram(const EffectSource& source, const std::string& vertexEntry,
                                 const std::string& pixelEntry, std::string* error)
{
    EffectStageGlsl vertex, pixel;
    if (!CompileEffectStage(source.body, vertexEntry, true, &vertex, error) ||
        !CompileEffectStage(source.body, pixelEntry, false, &pixel, error))
        return;
    // Both stages declare every global; one layout serves.
    m_layout = vertex.block.members.empty() ? pixel.block : vertex.block;
    // The shift is multiplied by w so that the perspective divide cancels it out, leaving the same
    // offset on screen at any depth.
    std::string vs = Wrapped(vertex.glsl, "    gl_Position.xy += vec2(kv_halfPixel.x, -kv_halfPixel.y) * gl_Position.w;\n",
                             "uniform vec2 kv_halfPixel;\n");
    // Alpha is rounded to whole steps of 0 to 255 before comparing, so the reference must be on
    // that scale: 0.5 gives floor(128.0) = 128. The function numbers are D3DCMPFUNC's; 1 (never)
    // matches no term, so it discards the pixel.
    std::string ps = Wrapped(pixel.glsl,
                             "    float a = floor(kv_target.a * 255.0 + 0.5);\n"
                             "    float r = kv_alphaReference;\n"
                             "    bool pass = kv_alphaFunc == 0 || kv_alphaFunc == 8 ||\n"
                             "        (kv_alphaFunc == 2 && a < r) || (kv_alphaFunc == 3 && a == r) ||\n"
                             "        (kv_alphaFunc == 4 && a <= r) || (kv_alphaFunc == 5 && a > r) ||\n"
                             "        (kv_alphaFunc == 6 && a != r) || (kv_alphaFunc == 7 && a >= r);\n"
                             "    if (!pass) discard;\n",
                             "uniform int kv_alphaFunc;\nuniform float kv_alphaReference;\n");
    GLuint vsName = CompileGl(GL_VERTEX_SHADER, vs, error);
    // The pixel stage is not compiled after a vertex failure, so `error` still holds the first
    // log.
    GLuint psName = vsName ? CompileGl(GL_FRAGMENT_SHADER, ps, error) : 0;
    if (!vsName || !psName) {
        if (vsName)
            glDeleteShader(vsName);
        *error = vertexEntry + "/" + pixelEntry + ": " + *error;
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vsName);
    glAttachShader(program, psName);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; GL frees it when the program goes.
    glDeleteShader(vsName);
    glDeleteShader(psName);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        *error = vertexEntry + "/" + pixelEntry + ": the GL link failed: " + log;
        glDeleteProgram(program);
        return;
    }
    m_program = program;
    // glUniform1i writes to the program in use, so this must come before the sampler units are
    // set. The program is left in use afterwards.
    glUseProgram(program);
    for (const auto& sampler : pixel.samplers) {
        // The location is -1 for a sampler the linker dropped as unused.
        GLint at = glGetUniformLocation(program, sampler.first.c_str());
        if (at >= 0)
            glUniform1i(at, sampler.second);
    }
    for (const auto& sampler : vertex.samplers) {
        GLint at = glGetUniformLocation(program, sampler.first.c_str());
        if (at >= 0)
            glUniform1i(at, sampler.second);
    }
    m_halfPixel = glGetUniformLocation(program, "kv_halfPixel");
    m_alphaFunc = glGetUniformLocation(program, "kv_alphaFunc");
    m_alphaReference = glGetUniformLocation(program, "kv_alphaReference");
    GLuint blockIndex = glGetUniformBlockIndex(program, kEffectBlockName);
    // Without an active block no buffer is made, and Upload stops after the convention uniforms.
    if (blockIndex != GL_INVALID_INDEX) {
        glUniformBlockBinding(program, blockIndex, 0);
        glGenBuffers(1, &m_buffer);
        GLint alignment = 256;
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
        m_alignment = size_t(std::max(alignment, 16));
    }
    m_block.assign(m_layout.size, 0);
}

GlEffectProgram::~GlEffectProgram()
{
    if (m_buffer)
        glDeleteBuffers(1, &m_buffer);
    if (m_program)
        glDeleteProgram(m_program);
}

void GlEffectProgram::Upload(const std::vector<std::string>& names, const std::vector<std::vector<uint8_t>>& values,
                             float halfPixelX, float halfPixelY, uint32_t alphaFunc, float alphaReference)
{
    if (m_halfPixel >= 0)
        glUniform2f(m_halfPixel, halfPixelX, halfPixelY);
    if (m_alphaFunc >= 0)
        glUniform1i(m_alphaFunc, GLint(alphaFunc));
    if (m_alphaReference >= 0)
        glUniform1f(m_alphaReference, alphaReference);
    if (!m_buffer)
        return;
    // Clearing first makes a member without a matching parameter read zero instead of an earlier
    // draw's value.
    std::fill(m_block.begin(), m_block.end(), 0);
    for (const EffectBlockMember& member : m_layout.members)
        for (size_t p = 0; p < names.size() && p < values.size(); ++p)
            if (names[p] == member.name)
                PackEffectParameter(member, values[p].data(), values[p].size(), m_block.data(), m_block.size());
    // Each draw's block goes to the next free slice of a ring, so that no
    // draw waits for the one before it to let go of the buffer.
    glBindBuffer(GL_UNIFORM_BUFFER, m_buffer);
    // Rounds up to the offset alignment GL demands of glBindBufferRange: 300 bytes at an alignment
    // of 256 take (300 + 255) / 256 * 256 = 512.
    const size_t slice = (m_block.size() + m_alignment - 1) / m_alignment * m_alignment;
    if (m_ringOffset + slice > kRingBytes || m_ringOffset == 0) {
        // Passing null gives the buffer new storage, while draws already issued keep reading the
        // old one. The unsynchronized map below depends on this, since a slice is then written
        // only once per storage.
        glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(kRingBytes), nullptr, GL_STREAM_DRAW);
        m_ringOffset = 0;
    }
    void* to = glMapBufferRange(GL_UNIFORM_BUFFER, GLintptr(m_ringOffset), GLsizeiptr(m_block.size()),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (to) {
        std::memcpy(to, m_block.data(), m_block.size());
        glUnmapBuffer(GL_UNIFORM_BUFFER);
    }
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, m_buffer, GLintptr(m_ringOffset), GLsizeiptr(m_block.size()));
    m_ringOffset += slice;
}

} // namespace Platform
