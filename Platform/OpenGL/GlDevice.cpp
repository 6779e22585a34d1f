/*
 * Carries out the draws, clears, copies, reads and presents of a Direct3D 9 device in OpenGL, from
 * the state its base class keeps. Prepare readies a draw: it picks a program, binds the target and
 * textures, and sends the state that differs from the record in m_applied; Forget follows where GL
 * was changed behind that record. Small triangle lists that differ only in their world matrix wait
 * in a mapped stream until Flush draws them together. Other work on GL therefore makes the context
 * current and flushes before it binds or deletes anything. GL copies of resources are kept by
 * serial, renewed when a generation differs and freed by CollectDead.
 */
#include "Platform/OpenGL/GlDevice.h"

#include "Platform/OpenGL/EffectConventions.h"

#include <algorithm>
#include <type_traits>
#include <cstdlib>
#include <cstring>

#include "Platform/Backend.h"
#include "Platform/Direct3D/DdsImage.h"
#include "Platform/Direct3D/MemoryIndexBuffer.h"
#include "Platform/Direct3D/MemoryVertexBuffer.h"
#include "Platform/Direct3D/MemoryVolumeTexture.h"
#include "Platform/Direct3D/StateRules.h"
#include "Platform/OpenGL/EffectConventions.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/OpenGL/PngWriter.h"
#include "Platform/Win32/Win32.h"

namespace Platform {

namespace {

// The size of each of the two vertex streams, 4,194,304 bytes. A bigger draw gets the store
// resized for itself alone and put back afterwards.
constexpr size_t kStreamBytes = 4u << 20;
// How long a full stream waits for the other one's draws before it orphans it.
constexpr GLuint64 kStreamWaitNs = 1000000000;
// Draws held back in a run: each at most this big, the run at most kRunBytes.
constexpr size_t kRunDrawBytes = 16u << 10;
// A quarter of a stream, or 64 draws of the biggest size allowed.
constexpr size_t kRunBytes = 1u << 20;
// As many as the smallest buffer texture GL allows holds (65,536 texels): a
// run of quads ends at its bytes, and llvmpipe's cost per draw call is high.
constexpr int kRunMatrices = 16384;
constexpr GLenum kMaxAnisotropy = 0x84FE;      // GL_TEXTURE_MAX_ANISOTROPY
constexpr GLenum kMaxMaxAnisotropy = 0x84FF;   // GL_MAX_TEXTURE_MAX_ANISOTROPY

GLenum Primitive(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLES;
    }
}

// Indexed by D3DCMPFUNC, which runs from 1 (never) to 8 (always). Entry 0 only fills the place
// below; values above 8 always pass.
GLenum Compare(DWORD func)
{
    static const GLenum table[] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                                   GL_ALWAYS};
    return func <= 8 ? table[func] : GL_ALWAYS;
}

// Indexed by D3DBLEND, where 1 is zero and 2 is one, up to 11 for the saturated source alpha.
// Entry 0 and values past the table give GL_ONE.
GLenum BlendFactor(DWORD blend)
{
    static const GLenum table[] = {GL_ONE,       GL_ZERO,          GL_ONE,
                                   GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return blend <= 11 ? table[blend] : GL_ONE;
}

// Indexed by D3DSTENCILOP. GL's plain INCR and DECR stop at the ends of the range, which is what
// Direct3D's saturating 4 and 5 do; its 7 and 8 wrap around. Entry 0 and values above 8 keep the
// stencil.
GLenum StencilOp(DWORD op)
{
    static const GLenum table[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                   GL_DECR_WRAP};
    return op <= 8 ? table[op] : GL_KEEP;
}

// Modes other than mirror and clamp repeat.
GLint Address(DWORD address)
{
    return address == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT
           : address == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE
                                          : GL_REPEAT;
}

using Row = float __attribute__((vector_size(16)));
using RowBits = uint32_t __attribute__((vector_size(16)));

// Copied rather than read through a cast pointer, because a matrix of floats need not lie on the
// 16 bytes a vector type expects.
template <typename T> T LoadRow(const void* at)
{
    T row;
    std::memcpy(&row, at, sizeof row);
    return row;
}

// Row r of (world * view) * projection from row r of the world alone.
Row ProductRow(const float* world, const D3DMATRIX& view, const D3DMATRIX& projection)
{
    // Row r of a product is the right matrix's rows weighed by the left
    // one's row r and summed in order: element by element the same
    // products and sums, four at a time. A row of world * view goes on
    // into its row of the whole product.
    const Row wv = world[0] * LoadRow<Row>(view.m[0]) + world[1] * LoadRow<Row>(view.m[1]) +
                   world[2] * LoadRow<Row>(view.m[2]) + world[3] * LoadRow<Row>(view.m[3]);
    // Only one row of the world goes in, so a row of the product depends on no other row of the
    // world. Run::AddProduct relies on this when it works out row 3 alone.
    return wv[0] * LoadRow<Row>(projection.m[0]) + wv[1] * LoadRow<Row>(projection.m[1]) +
           wv[2] * LoadRow<Row>(projection.m[2]) + wv[3] * LoadRow<Row>(projection.m[3]);
}

// (world * view) * projection into `out` (16 floats, row by row).
void WorldViewProjectionInto(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection, float* out)
{
    // All rows made before any is stored: `out` may be one of the inputs.
    Row rows[4];
    // Each row of the world gives the same row of the product.
    for (int r = 0; r < 4; ++r)
        rows[r] = ProductRow(world.m[r], view, projection);
    for (int r = 0; r < 4; ++r)
        std::memcpy(out + 4 * r, &rows[r], sizeof rows[r]);
}

// Rows 0-2 of the two are the same bits (so -0 is not 0 and a NaN is itself).
bool SameFirstRows(const D3DMATRIX& a, const uint32_t* b)
{
    // The exclusive or leaves a set bit wherever the two differ, and the ors gather all twelve
    // words into one vector. `b` holds at least twelve words, row after row.
    const RowBits differ = (LoadRow<RowBits>(a.m[0]) ^ LoadRow<RowBits>(b)) |
                           (LoadRow<RowBits>(a.m[1]) ^ LoadRow<RowBits>(b + 4)) |
                           (LoadRow<RowBits>(a.m[2]) ^ LoadRow<RowBits>(b + 8));
    return (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A texture's serial (zero for none) and the sum of its levels' generations,
// which grows with any texel write (the device makes no other texture classes).
uint64_t TexelGenerations(IDirect3DBaseTexture9* texture, uint64_t* generations)
{
    *generations = 0;
    // No texture gives serial 0 and sum 0, so two empty stages compare as equal.
    if (!texture)
        return 0;
    // The type is asked before the cast, which itself checks nothing.
    if (texture->GetType() == D3DRTYPE_TEXTURE) {
        auto* flat = static_cast<MemoryTexture*>(texture);
        for (UINT i = 0, n = flat->GetLevelCount(); i < n; ++i)
            *generations += flat->Level(i)->Generation();
        // The sum alone could be the same for two textures; the serial tells them apart.
        return flat->Entry().Serial();
    }
    if (texture->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        auto* volume = static_cast<MemoryVolumeTexture*>(texture);
        for (UINT i = 0, n = volume->GetLevelCount(); i < n; ++i)
            *generations += volume->Level(i).generation;
        return volume->Entry().Serial();
    }
    return 0;
}

// How GL stores and takes the texel formats a texture or target may have
// (the 32-bit ones, and the 16-bit ones of 16-bit display modes); false for
// others. Formats without alpha store none, so that they read alpha 1.
struct TexelFormat {
    // The format GL stores the texels in.
    GLenum inside;
    // The order of the components in the memory handed to GL.
    GLenum layout;
    // How the components are packed into bytes or a 16-bit word.
    GLenum type;
    // Bytes of one texel in memory; UploadFlat divides the pitch by it to get a row's length in
    // texels.
    UINT bytes;
};

// Leaves `out` untouched when it returns false, so a caller can fall back to another format.
bool TexelFormatOf(D3DFORMAT format, TexelFormat* out)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4};
        return true;
    // Four bytes are read for each texel but only three components stored, so whatever lies in the
    // unused byte never shows as alpha.
    case D3DFMT_X8R8G8B8:
        *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4};
        return true;
    case D3DFMT_R5G6B5:
        *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
        return true;
    // With the reversed type the first component named, blue, lies in the lowest five bits, and
    // the top bit is the alpha, which GL_RGB5 drops.
    case D3DFMT_X1R5G5B5:
        *out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
        return true;
    case D3DFMT_A1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
        return true;
    default:
        return false;
    }
}

// The program's uniforms from `count` values (13, or 29 with the
// world-view-projection matrix), each group set when it differs from what
// the program holds.
void SetUniforms(FixedFunctionProgram& program, const float* u, int count)
{
    // Compares the bits of one group, which starts at `from`: viewport at 0, depth range at 4,
    // half pixel at 6, texture factor at 8, alpha reference at 12, matrix at 13. Until the first
    // call has filled `last`, every group counts as changed. The program must be the one in use,
    // since glUniform acts on that.
    auto changed = [&](int from, int size) {
        return !program.lastValid || std::memcmp(u + from, program.last + from, sizeof(float) * size_t(size));
    };
    if (changed(0, 4))
        glUniform4f(program.viewport, u[0], u[1], u[2], u[3]);
    if (changed(4, 2))
        glUniform2f(program.depthRange, u[4], u[5]);
    if (changed(6, 2))
        glUniform2f(program.halfPixel, u[6], u[7]);
    if (changed(8, 4))
        glUniform4f(program.textureFactor, u[8], u[9], u[10], u[11]);
    if (changed(12, 1))
        glUniform1f(program.alphaReference, u[12]);
    // Row vectors in rows are GL's columns: no transpose.
    if (count > 13 && program.worldViewProjection >= 0 && changed(13, 16))
        glUniformMatrix4fv(program.worldViewProjection, 1, GL_FALSE, u + 13);
    // With 13 values the matrix part of `last` stays as it was, in step with the matrix not having
    // been sent.
    std::memcpy(program.last, u, sizeof(float) * size_t(count));
    program.lastValid = true;
}

} // namespace

// Makes the GL objects that live as long as the device: the vertex array, two vertex streams, one
// sampler object a stage and the run's matrix buffer. The back buffer is made here too, but may be
// replaced after a reset.
GlDevice::GlDevice(std::unique_ptr<GlPresenter> presenter, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                   DWORD behaviourFlags, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : ShadowDevice(adapter, type, focusWindow, behaviourFlags, parameters, caps)
    , m_presenter(std::move(presenter))
{
    PlainBackend();
    // Without a context nothing is made; the entry points ask Current() again before they touch
    // GL.
    if (!Current())
        return;
    // Fixes row 0 as the top row and depth as zero to one. The viewport, the scissor, the blits
    // and the reading back below all pass Direct3D's rectangles on without turning them over, and
    // depend on this.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_stream);
    glGenBuffers(1, &m_spareStream);
    // m_stream comes last so that it is the one left bound.
    for (unsigned stream : {m_spareStream, m_stream}) {
        glBindBuffer(GL_ARRAY_BUFFER, stream);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
    }
    glGenSamplers(FixedFunctionKey::kStages, m_samplers);
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // A core context lists its extensions one by one. Without either name m_maxAnisotropy keeps
    // its initial value.
    for (GLint i = 0; i < extensions; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name && (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
                     std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0))
            glGetFloatv(kMaxMaxAnisotropy, &m_maxAnisotropy);
    }
    // Rows are taken without padding. GL's default of 4 would misread rows of 16-bit texels with
    // an odd width: three texels are 6 bytes, which it would round up to 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A run's matrices: a buffer texture the vertex stage reads.
    GLint texels = 0, vertexUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertexUnits);
    // A matrix is four texels, so the smallest limit, 65,536, holds 16,384 of them. Unit
    // kRunMatrixUnit exists for the vertex stage only if there are more units than its number.
    // Either shortage leaves a capacity of 0.
    m_runCapacity = vertexUnits > GLint(kRunMatrixUnit) ? std::clamp(int(texels) / 4, 0, kRunMatrices) : 0;
    // A run of one gains nothing. Zero turns runs off in DoDrawPrimitiveUP, and no matrix buffer
    // is made.
    if (m_runCapacity < 2)
        m_runCapacity = 0;
    if (m_runCapacity) {
        glGenBuffers(1, &m_runMatrixBuffer);
        glBindBuffer(GL_TEXTURE_BUFFER, m_runMatrixBuffer);
        // 64 bytes a matrix: sixteen floats, or four RGBA32F texels.
        glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(m_runCapacity) * 64, nullptr, GL_STREAM_DRAW);
        glGenTextures(1, &m_runMatrixTexture);
        // The buffer texture is bound once on a unit of its own and stays there. Unit 0 is made
        // active again because later uploads bind on whichever unit is active.
        glActiveTexture(GL_TEXTURE0 + kRunMatrixUnit);
        glBindTexture(GL_TEXTURE_BUFFER, m_runMatrixTexture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, m_runMatrixBuffer);
        glActiveTexture(GL_TEXTURE0);
    }
    CreateBackBuffer();
    m_presenter->SetSwapInterval(Parameters().PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // With a path set, DoPresent keeps a copy of each frame and the destructor writes the last
    // one.
    if (const char* path = std::getenv("KAVAN4_SCREENSHOT"); path && *path)
        m_screenshot = path;
}

// Writes the screenshot first, as that needs only pixels already in memory, and then frees the GL
// objects if the context can still be made current.
GlDevice::~GlDevice()
{
    if (!m_screenshot.empty() && !m_presented.empty() &&
        !WritePng(m_screenshot, m_presentedWidth, m_presentedHeight, m_presented))
        Platform::Current().ErrorOutput(
            ("GlDevice: the screenshot could not be written to " + m_screenshot + "\n").c_str());
    if (!Current())
        return;
    // A held run has the stream mapped and uses a program, textures and a framebuffer, so it is
    // drawn before any of them goes.
    Flush();
    CollectDead();
    // The programs delete their GL names in their destructors, so the caches are emptied here,
    // while the context is current, and not when the members are destroyed.
    m_programs.clear();
    m_runPrograms.clear();
    for (auto& [serial, t] : m_textures)
        glDeleteTextures(1, &t.name);
    for (auto& [serial, b] : m_buffers)
        glDeleteBuffers(1, &b.name);
    for (auto& [serial, d] : m_depthBuffers)
        glDeleteRenderbuffers(1, &d);
    for (auto& [key, f] : m_framebuffers)
        glDeleteFramebuffers(1, &f);
    DestroyBackBuffer();
    glDeleteSamplers(FixedFunctionKey::kStages, m_samplers);
    glDeleteTextures(1, &m_runMatrixTexture);
    glDeleteBuffers(1, &m_runMatrixBuffer);
    for (void* fence : {m_streamFence, m_spareStreamFence})
        if (fence)
            glDeleteSync(static_cast<GLsync>(fence));
    glDeleteBuffers(1, &m_stream);
    glDeleteBuffers(1, &m_spareStream);
    glDeleteVertexArrays(1, &m_vertexArray);
}

bool GlDevice::Current()
{
    return m_presenter && m_presenter->MakeCurrent();
}

// After a reset there is no back buffer; the first draw, clear, copy, read or present makes it
// here. False means that GL refused it, and the next call tries again.
bool GlDevice::EnsureBackBuffer()
{
    if (!m_backFramebuffer)
        CreateBackBuffer();
    return m_backFramebuffer != 0;
}

std::string GlDevice::Renderer() const
{
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// A colour texture and a depth and stencil renderbuffer in one framebuffer, sized from
// Parameters(). On failure all three names go back to zero, which is how EnsureBackBuffer sees it.
void GlDevice::CreateBackBuffer()
{
    const D3DPRESENT_PARAMETERS& p = Parameters();
    // GL takes no framebuffer attachment of size zero, so each side is at least 1.
    GLsizei w = GLsizei(std::max(p.BackBufferWidth, 1u)), h = GLsizei(std::max(p.BackBufferHeight, 1u));
    glGenTextures(1, &m_backColour);
    glBindTexture(GL_TEXTURE_2D, m_backColour);
    TexelFormat texel{};
    // A format without an entry is drawn as 32-bit colour without alpha.
    if (!TexelFormatOf(p.BackBufferFormat, &texel))
        TexelFormatOf(D3DFMT_X8R8G8B8, &texel);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(texel.inside), w, h, 0, texel.layout, texel.type, nullptr);
    // The texture has one level. With GL's default maximum it would count as incomplete under a
    // mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenRenderbuffers(1, &m_backDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_backDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &m_backFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_backFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_backColour, 0);
    // The renderbuffer exists either way, but is attached only when the device was asked for an
    // automatic depth surface.
    if (p.EnableAutoDepthStencil)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_backDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DestroyBackBuffer();
        return;
    }
    // Entered under the key that Framebuffer works out for the back buffer: 0 for its colour, then
    // 0 for the automatic depth surface or all ones for none. Framebuffer thus finds it and makes
    // no second one.
    m_framebuffers[{0, p.EnableAutoDepthStencil ? 0 : ~0ull}] = m_backFramebuffer;
    glViewport(0, 0, w, h);
}

// Also removes the framebuffers that pair the back buffer's colour or depth with something else,
// since their attachments are about to go.
void GlDevice::DestroyBackBuffer()
{
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        // Key 0 on either side means the back buffer's own colour or depth.
        if (it->first.first == 0 || it->first.second == 0) {
            // The main framebuffer is in this map too; it is skipped here and deleted once below.
            if (it->second != m_backFramebuffer)
                glDeleteFramebuffers(1, &it->second);
            it = m_framebuffers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_backFramebuffer)
        glDeleteFramebuffers(1, &m_backFramebuffer);
    if (m_backColour)
        glDeleteTextures(1, &m_backColour);
    if (m_backDepth)
        glDeleteRenderbuffers(1, &m_backDepth);
    m_backFramebuffer = m_backColour = m_backDepth = 0;
}

// Frees the GL copies of resources that no longer exist. Callers flush first, because a held run
// may still draw with one of them. A serial is looked up in each map, as the ledger does not say
// what kind of resource it was.
void GlDevice::CollectDead()
{
    for (uint64_t serial : Ledger()->TakeDead()) {
        if (auto t = m_textures.find(serial); t != m_textures.end()) {
            glDeleteTextures(1, &t->second.name);
            m_textures.erase(t);
        }
        if (auto b = m_buffers.find(serial); b != m_buffers.end()) {
            glDeleteBuffers(1, &b->second.name);
            m_buffers.erase(b);
        }
        if (auto d = m_depthBuffers.find(serial); d != m_depthBuffers.end()) {
            glDeleteRenderbuffers(1, &d->second);
            m_depthBuffers.erase(d);
        }
        // A framebuffer goes with either of its attachments, colour or depth.
        for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
            if (it->first.first == serial || it->first.second == serial) {
                glDeleteFramebuffers(1, &it->second);
                it = m_framebuffers.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// The renderbuffer of a depth surface, made on first use. It always has 24 bits of depth and 8 of
// stencil, whatever format the surface names, and nothing is copied from the surface's memory.
unsigned GlDevice::DepthBuffer(MemorySurface* depth)
{
    uint64_t serial = depth->Entry().Serial();
    auto it = m_depthBuffers.find(serial);
    if (it != m_depthBuffers.end())
        return it->second;
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(depth->Width()), GLsizei(depth->Height()));
    m_depthBuffers[serial] = name;
    return name;
}

// The framebuffer of a colour target and a depth surface (or none).
unsigned GlDevice::Framebuffer(MemorySurface* colour, MemorySurface* depth)
{
    // Three cases: 0 is the back buffer, a texture's surface goes by the texture's serial, and all
    // ones but the last bit marks a surface that belongs to no texture. The last kind has nothing
    // to attach, so it ends in the return of 0 below and is never stored.
    uint64_t colourKey = colour == BackBuffer() ? 0 : colour->Container() ? colour->Container()->Entry().Serial() : ~1ull;
    // The automatic depth surface is the back buffer's own renderbuffer.
    bool automatic = depth && depth == AutoDepthStencil();
    // All ones stands for no depth surface, to keep it apart from 0, the automatic one.
    uint64_t depthKey = !depth ? ~0ull : automatic ? 0 : depth->Entry().Serial();
    auto it = m_framebuffers.find({colourKey, depthKey});
    if (it != m_framebuffers.end())
        return it->second;
    // Makes sure that the texture has storage in GL before it is attached; a format GL does not
    // take gives null.
    GlTexture* texture = colourKey == 0 ? nullptr : Texture(colour->Container());
    if (colourKey != 0 && !texture)
        return 0;
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           colourKey == 0 ? m_backColour : texture->name, 0);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  automatic ? m_backDepth : DepthBuffer(depth));
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &name);
        // Making a framebuffer binds it, and perhaps a texture, behind the record in m_applied.
        // This holds on the way out through failure as well.
        Forget();
        return 0;
    }
    m_framebuffers[{colourKey, depthKey}] = name;
    Forget();
    return name;
}

// Finds or makes the GL copy of a texture and brings it up to date. An upload binds on the active
// unit, so the caller picks that first. Null comes back for no texture, for another class, and for
// a flat texture whose format has no entry in TexelFormatOf.
GlDevice::GlTexture* GlDevice::Texture(IDirect3DBaseTexture9* texture)
{
    if (auto* flat = dynamic_cast<MemoryTexture*>(texture)) {
        TexelFormat texel{};
        if (!TexelFormatOf(flat->Format(), &texel))
            return nullptr;
        GlTexture& gl = m_textures[flat->Entry().Serial()];
        if (!gl.name) {
            glGenTextures(1, &gl.name);
            gl.target = GL_TEXTURE_2D;
            gl.generations.assign(flat->GetLevelCount(), 0);
        }
        UploadFlat(*flat, gl);
        return &gl;
    }
    if (auto* volume = dynamic_cast<MemoryVolumeTexture*>(texture)) {
        GlTexture& gl = m_textures[volume->Entry().Serial()];
        if (!gl.name) {
            glGenTextures(1, &gl.name);
            gl.target = GL_TEXTURE_3D;
            gl.generations.assign(volume->GetLevelCount(), 0);
        }
        UploadVolume(*volume, gl);
        return &gl;
    }
    return nullptr;
}

// Sends only the levels whose generation differs from the one last sent. A call that finds nothing
// to send binds nothing, so the caller must still bind the texture itself.
void GlDevice::UploadFlat(MemoryTexture& texture, GlTexture& gl)
{
    bool bound = false;
    for (UINT i = 0; i < texture.GetLevelCount(); ++i) {
        MemorySurface* level = texture.Level(i);
        if (gl.generations[i] == level->Generation())
            continue;
        if (!bound) {
            glBindTexture(GL_TEXTURE_2D, gl.name);
            // Lets GL sample just the levels that exist; a missing level below the maximum would
            // make the texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.GetLevelCount() - 1));
            bound = true;
        }
        TexelFormat texel{};
        // The result is not tested, because Texture has turned away formats without an entry.
        TexelFormatOf(level->Format(), &texel);
        // A level without pixels in memory, as a render target may be, still gets its storage; GL
        // leaves the contents undefined.
        const void* pixels = level->Pixels().empty() ? nullptr : level->Pixels().data();
        // The pitch may be wider than the level. GL wants it in texels: a pitch of 512 bytes with
        // 2-byte texels is 256.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(level->Pitch() / texel.bytes));
        glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(texel.inside), GLsizei(level->Width()), GLsizei(level->Height()),
                     0, texel.layout, texel.type, pixels);
        // Back to GL's default, which UploadVolume counts on for its tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.generations[i] = level->Generation();
    }
}

// As UploadFlat, for boxes: each changed level is sent whole. DXT1 is unpacked to 32-bit texels
// first, and other formats are passed on as such texels directly.
void GlDevice::UploadVolume(MemoryVolumeTexture& texture, GlTexture& gl)
{
    bool bound = false;
    for (UINT i = 0; i < texture.GetLevelCount(); ++i) {
        const MemoryVolumeTexture::Box& box = texture.Level(i);
        if (gl.generations[i] == box.generation)
            continue;
        if (!bound) {
            glBindTexture(GL_TEXTURE_3D, gl.name);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, GLint(texture.GetLevelCount() - 1));
            bound = true;
        }
        std::vector<uint32_t> texels;
        const void* data = box.bytes.data();
        if (texture.Format() == D3DFMT_DXT1) {
            // GL takes no compressed volumes: the blocks are decoded here.
            texels.assign(size_t(box.width) * box.height * box.depth, 0);
            // Sizes are rounded up to whole blocks: a width of 6 takes (6 + 3) / 4 = 2 blocks of 8
            // bytes each.
            for (UINT z = 0; z < box.depth; ++z)
                for (UINT by = 0; by < (box.height + 3) / 4; ++by)
                    for (UINT bx = 0; bx < (box.width + 3) / 4; ++bx) {
                        uint32_t block[16];
                        DecodeDxt1Block(&box.bytes[size_t(z) * box.slicePitch + size_t(by) * box.rowPitch + bx * 8],
                                        block);
                        for (UINT t = 0; t < 16; ++t) {
                            // The sixteen texels of a block go row by row: t = 6 is column 2 of
                            // row 1.
                            UINT x = bx * 4 + t % 4, y = by * 4 + t / 4;
                            // An edge block may reach past the level, and its surplus texels are
                            // dropped. At a width of 6 the second block covers columns 4 to 7, of
                            // which 6 and 7 go.
                            if (x < box.width && y < box.height)
                                texels[(size_t(z) * box.height + y) * box.width + x] = block[t];
                        }
                    }
            data = texels.data();
        }
        glTexImage3D(GL_TEXTURE_3D, GLint(i), GL_RGBA8, GLsizei(box.width), GLsizei(box.height), GLsizei(box.depth), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, data);
        gl.generations[i] = box.generation;
    }
}

// Leaves the buffer bound to `target` even when nothing is uploaded. The callers need that: the
// vertex inputs are read from the bound array buffer, and the draw takes its indices from the
// bound element buffer.
unsigned GlDevice::Buffer(uint64_t serial, uint64_t generation, const void* bytes, size_t size, unsigned target)
{
    GlBuffer& gl = m_buffers[serial];
    if (!gl.name)
        glGenBuffers(1, &gl.name);
    glBindBuffer(target, gl.name);
    if (gl.generation != generation) {
        glBufferData(target, GLsizeiptr(size), bytes, GL_STATIC_DRAW);
        gl.generation = generation;
    }
    return gl.name;
}

FixedFunctionProgram* GlDevice::Program()
{
    return CachedProgram(m_programs, FixedFunctionKey::From(*this), 0);
}

// Programs that did not build are kept in the cache too, so a bad key is compiled once and not
// again at every draw; such a key gives null. The error is reported only for the first failure of
// the device. A new program is left in use by its constructor, so callers compare its name with
// m_applied.program and record it.
FixedFunctionProgram* GlDevice::CachedProgram(ProgramCache& cache, const FixedFunctionKey& key, int runMatrices)
{
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::string error;
        auto program = std::make_unique<FixedFunctionProgram>(key, &error, runMatrices);
        if (!program->Valid() && !m_failedProgramLogged) {
            m_failedProgramLogged = true;
            Platform::Current().ErrorOutput(
                ("GlDevice: a fixed-function program did not build: " + error + "\n").c_str());
        }
        it = cache.emplace(key, std::move(program)).first;
    }
    return it->second->Valid() ? it->second.get() : nullptr;
}

// Binds the current render target and depth surface and sets the viewport. Framebuffer is asked
// before m_applied is compared, since making a new one resets that record.
void GlDevice::BindTarget()
{
    unsigned framebuffer = Framebuffer(RenderTarget(), DepthStencil());
    // A target that GL cannot draw to is replaced by the back buffer.
    if (!framebuffer)
        framebuffer = m_backFramebuffer;
    if (m_applied.framebuffer != framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_applied.framebuffer = framebuffer;
    }
    // With the upper-left origin the first row is the top: the viewport and
    // the scissor take Direct3D's rectangles as they are. Pre-transformed
    // vertices carry their final depth.
    D3DVIEWPORT9 vp = Viewport();
    // DoClear comes here too, possibly with no layout set, hence the test. Switching between
    // transformed and other vertices changes the depth range even if the viewport stays the same.
    bool transformed = Layout() && Layout()->transformed;
    if (std::memcmp(&vp, &m_applied.viewport, sizeof vp) != 0 || transformed != m_applied.transformed) {
        glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
        if (transformed)
            glDepthRange(0.0, 1.0);
        else
            glDepthRange(vp.MinZ, vp.MaxZ);
        m_applied.viewport = vp;
        m_applied.transformed = transformed;
    }
}

// Brings GL to the device's state for one draw. False means that the draw must be skipped: no
// context, no back buffer or no program. On success m_prepared is the fixed-function program, or
// null when an effect draws.
bool GlDevice::Prepare()
{
    m_prepared = nullptr;
    if (!Current() || !EnsureBackBuffer())
        return false;
    // The held run needs GL as it was set for it, so it is drawn before anything below changes.
    // Only then may dead resources be freed.
    Flush();
    CollectDead();
    // A transformed layout has no place in a vertex shader: such draws stay fixed-function.
    GlEffectProgram* effect = Layout()->transformed ? nullptr : m_effectPass;
    FixedFunctionProgram* program = effect ? nullptr : Program();
    if (!program && !effect)
        return false;
    m_prepared = program;
    BindTarget();
    bool transformed = Layout()->transformed;
    unsigned programName = effect ? effect->Program() : program->Program();
    // Building a program also puts it in use, but its name is new and so differs from the recorded
    // one.
    if (m_applied.program != programName) {
        glUseProgram(programName);
        m_applied.program = programName;
    }

    // Without a depth surface the test is off, whatever the render state asks for.
    DWORD depth = DepthStencil() && RenderStateValue(D3DRS_ZENABLE);
    if (m_applied.depth != depth) {
        if (depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        m_applied.depth = depth;
    }
    if (m_applied.depthFunc != RenderStateValue(D3DRS_ZFUNC)) {
        m_applied.depthFunc = RenderStateValue(D3DRS_ZFUNC);
        glDepthFunc(Compare(m_applied.depthFunc));
    }
    if (m_applied.depthWrite != RenderStateValue(D3DRS_ZWRITEENABLE)) {
        m_applied.depthWrite = RenderStateValue(D3DRS_ZWRITEENABLE);
        glDepthMask(m_applied.depthWrite ? GL_TRUE : GL_FALSE);
    }
    DWORD stencil = DepthStencil() && RenderStateValue(D3DRS_STENCILENABLE);
    // The stencil settings are sent on each draw that uses them; only switching the test off is
    // remembered.
    if (stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(Compare(RenderStateValue(D3DRS_STENCILFUNC)), GLint(RenderStateValue(D3DRS_STENCILREF)),
                      RenderStateValue(D3DRS_STENCILMASK));
        glStencilOp(StencilOp(RenderStateValue(D3DRS_STENCILFAIL)), StencilOp(RenderStateValue(D3DRS_STENCILZFAIL)),
                    StencilOp(RenderStateValue(D3DRS_STENCILPASS)));
        glStencilMask(RenderStateValue(D3DRS_STENCILWRITEMASK));
    } else if (m_applied.stencil != 0) {
        glDisable(GL_STENCIL_TEST);
    }
    m_applied.stencil = stencil;
    DWORD blend = RenderStateValue(D3DRS_ALPHABLENDENABLE);
    if (m_applied.blend != blend) {
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        m_applied.blend = blend;
    }
    // Compared only while blending is on. Factors changed in the meantime are caught at the next
    // blended draw, because m_applied holds what GL was last given and not what was last asked
    // for.
    if (blend && (m_applied.source != RenderStateValue(D3DRS_SRCBLEND) ||
                  m_applied.destination != RenderStateValue(D3DRS_DESTBLEND))) {
        m_applied.source = RenderStateValue(D3DRS_SRCBLEND);
        m_applied.destination = RenderStateValue(D3DRS_DESTBLEND);
        glBlendFunc(BlendFactor(m_applied.source), BlendFactor(m_applied.destination));
        glBlendEquation(GL_FUNC_ADD);
    }
    // Direct3D culls by the winding on the screen (y down). GL names
    // windings with y up, which the upper-left origin turns over: GL's
    // clockwise is the screen's clockwise.
    DWORD cull = RenderStateValue(D3DRS_CULLMODE);
    if (m_applied.cull != cull) {
        if (cull == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            // Clockwise faces are GL's front faces here, so D3DCULL_CW drops the front and
            // D3DCULL_CCW the back.
            glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
        }
        m_applied.cull = cull;
    }
    DWORD fill = RenderStateValue(D3DRS_FILLMODE);
    if (m_applied.fill != fill) {
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                         : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL);
        m_applied.fill = fill;
    }

    // Stages run up to the first with its colour operation disabled, the same end that Direct3D
    // gives the cascade. Each stage's texture goes on the unit of its number, where the program's
    // samplers look.
    for (DWORD s = 0; s < DWORD(FixedFunctionKey::kStages); ++s) {
        // A shader samples its units whatever the stages' operations say.
        if (!effect && StageState(s, D3DTSS_COLOROP) == D3DTOP_DISABLE)
            break;
        // An upload binds on the active unit: the stage's own.
        glActiveTexture(GL_TEXTURE0 + s);
        GlTexture* texture = ShadowDevice::Texture(s) ? Texture(ShadowDevice::Texture(s)) : nullptr;
        if (!texture)
            continue;
        // Needed even after Texture, which binds only when it uploads.
        glBindTexture(texture->target, texture->name);
        GLuint sampler = m_samplers[s];
        // The sampler object overrides the texture's own filter and address settings, so one
        // texture can be sampled differently on two stages.
        glBindSampler(s, sampler);
        DWORD mag = SamplerStateValue(s, D3DSAMP_MAGFILTER), min = SamplerStateValue(s, D3DSAMP_MINFILTER);
        DWORD mip = SamplerStateValue(s, D3DSAMP_MIPFILTER);
        // Anything but point counts as linear, the anisotropic filter included; its extra samples
        // are asked for separately below.
        bool minLinear = min != D3DTEXF_POINT;
        // GL folds the minifying and the mip filter into one value: linear with point mips becomes
        // GL_LINEAR_MIPMAP_NEAREST, and no mip filter stays on the base level.
        GLint minFilter = mip == D3DTEXF_NONE    ? (minLinear ? GL_LINEAR : GL_NEAREST)
                          : mip == D3DTEXF_POINT ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                                 : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(SamplerStateValue(s, D3DSAMP_ADDRESSU)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(SamplerStateValue(s, D3DSAMP_ADDRESSV)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(SamplerStateValue(s, D3DSAMP_ADDRESSW)));
        if (m_maxAnisotropy > 1.0f) {
            // A sampler object keeps its settings, so a stage that is not anisotropic is set back
            // to 1. GL refuses less than 1, so an amount of 0 is raised to it.
            bool anisotropic = min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC;
            float amount = anisotropic ? std::min(float(SamplerStateValue(s, D3DSAMP_MAXANISOTROPY)), m_maxAnisotropy)
                                       : 1.0f;
            glSamplerParameterf(sampler, kMaxAnisotropy, std::max(amount, 1.0f));
        }
        float bias = 0.0f;
        DWORD biasBits = SamplerStateValue(s, D3DSAMP_MIPMAPLODBIAS);
        // The state is a DWORD that carries the bits of a float: 0xBF800000 is a bias of -1.0.
        std::memcpy(&bias, &biasBits, 4);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
    }
    // Unit 0 is left active, so that an upload for a new framebuffer does not disturb another
    // stage's unit.
    glActiveTexture(GL_TEXTURE0);

    if (effect) {
        const D3DVIEWPORT9& evp = Viewport();
        // Clip space is 2 wide across the viewport, so a shift of 0.49609375 pixels is 0.9921875
        // over the width; at 800 pixels that is about 0.00124.
        const float shift = 2.0f * kHalfPixel;
        // An alpha function of 0, which no D3DCMP value has, tells the program that the alpha test
        // is off. m_effect and m_effectValues are set here, as SetEffectPass gives no pass without
        // them.
        effect->Upload(m_effect->Names(), *m_effectValues, shift / float(std::max(evp.Width, 1u)),
                       shift / float(std::max(evp.Height, 1u)),
                       RenderStateValue(D3DRS_ALPHATESTENABLE) ? RenderStateValue(D3DRS_ALPHAFUNC) : 0,
                       float(RenderStateValue(D3DRS_ALPHAREF)));
        return true;
    }
    // The uniforms, set when they change.
    const D3DVIEWPORT9& vp = Viewport();
    // Filled in the order in which SetUniforms reads its groups: 13 values, then the matrix. What
    // is not filled stays zero.
    float values[29] = {};
    float* v = values;
    *v++ = float(vp.X);
    *v++ = float(vp.Y);
    *v++ = float(std::max(vp.Width, 1u));
    *v++ = float(std::max(vp.Height, 1u));
    *v++ = transformed ? 0.0f : vp.MinZ;
    *v++ = transformed ? 1.0f : vp.MaxZ;
    // Half a pixel (a 256th short, as for screen vertices) in clip units.
    const float shift = 2.0f * kHalfPixel;
    *v++ = shift / float(std::max(vp.Width, 1u));
    *v++ = shift / float(std::max(vp.Height, 1u));
    // The colour is packed as alpha, red, green, blue from the top byte down; the shader wants red
    // first. 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128 / 255.
    D3DCOLOR factor = RenderStateValue(D3DRS_TEXTUREFACTOR);
    *v++ = float((factor >> 16) & 0xFF) / 255.0f;
    *v++ = float((factor >> 8) & 0xFF) / 255.0f;
    *v++ = float(factor & 0xFF) / 255.0f;
    *v++ = float(factor >> 24) / 255.0f;
    *v++ = float(RenderStateValue(D3DRS_ALPHAREF));
    // A program for transformed vertices reads no matrix, which saves the product here.
    if (program->worldViewProjection >= 0) {
        D3DMATRIX wvp = WorldViewProjection();
        std::memcpy(v, &wvp.m[0][0], sizeof wvp.m);
    }
    SetUniforms(*program, values, 29);
    return true;
}

// A transform that was never set counts as the identity.
D3DMATRIX GlDevice::WorldViewProjection() const
{
    auto matrix = [this](D3DTRANSFORMSTATETYPE t) {
        const D3DMATRIX* m = TransformOf(t);
        return m ? *m : Identity();
    };
    return WorldViewProjection(matrix(D3DTS_WORLD), matrix(D3DTS_VIEW), matrix(D3DTS_PROJECTION));
}

D3DMATRIX GlDevice::WorldViewProjection(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection)
{
    D3DMATRIX out;
    WorldViewProjectionInto(world, view, projection, &out.m[0][0]);
    return out;
}

// Points the vertex inputs at a buffer. GL takes the buffer from the current GL_ARRAY_BUFFER
// binding, so the caller must have bound `buffer` already; the parameter itself only tells whether
// anything changed. Streamed draws keep base 0 and move their first vertex instead, so draws in a
// row with one layout and stride stop at the first test.
void GlDevice::Attributes(const VertexLayout& layout, unsigned buffer, size_t base, UINT stride)
{
    if (m_applied.layout == LayoutGeneration() && m_applied.stride == stride && m_applied.buffer == buffer &&
        m_applied.base == base)
        return;
    m_applied.layout = LayoutGeneration();
    m_applied.stride = stride;
    m_applied.buffer = buffer;
    m_applied.base = base;
    // Inputs of the previous layout that this one lacks would otherwise go on reading the buffer.
    // A disabled input takes the constant value set below.
    for (GLuint i = 0; i < kEffectAttributeCount; ++i)
        glDisableVertexAttribArray(i);
    // Missing inputs: white diffuse, zero coordinates.
    glVertexAttrib4f(FixedFunctionProgram::kColour, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int t = 0; t < FixedFunctionProgram::kTexCoordSets; ++t)
        glVertexAttrib4f(FixedFunctionProgram::kTexCoord0 + GLuint(t), 0.0f, 0.0f, 0.0f, 1.0f);
    for (const VertexAttribute& a : layout.attributes) {
        GLuint location;
        // Elements with a usage or index that no program input stands for are passed over.
        if (a.usage == D3DDECLUSAGE_POSITION)
            location = FixedFunctionProgram::kPosition;
        else if (a.usage == D3DDECLUSAGE_COLOR)
            location = FixedFunctionProgram::kColour;
        else if (a.usage == D3DDECLUSAGE_TEXCOORD && a.usageIndex < FixedFunctionProgram::kTexCoordSets)
            location = FixedFunctionProgram::kTexCoord0 + a.usageIndex;
        else if (a.usage == D3DDECLUSAGE_NORMAL && a.usageIndex < kNormalSets)
            location = kNormalLocation0 + a.usageIndex; // read by effect programs only
        else
            continue;
        // With a buffer bound, GL takes this pointer as a byte offset into it.
        const void* at = reinterpret_cast<const void*>(base + a.offset);
        glEnableVertexAttribArray(location);
        // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA puts the components in
        // order, and normalising maps 255 to 1.0.
        if (a.type == D3DDECLTYPE_D3DCOLOR)
            glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), at);
        else
            glVertexAttribPointer(location, GLint(a.type - D3DDECLTYPE_FLOAT1 + 1), GL_FLOAT, GL_FALSE,
                                  GLsizei(stride), at);
    }
}

// Draws vertices from the caller's memory. A draw that matches the held run only adds its vertices
// and matrix to it and makes no GL draw call; one that could start a run is prepared and held; the
// rest are copied to the stream and drawn at once.
void GlDevice::DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    UINT n = PrimitiveVertices(type, count);
    size_t bytes = size_t(n) * stride;
    // Small fixed-function triangle lists with a world matrix may run.
    bool runs = m_batching && m_runCapacity > 0 && type == D3DPT_TRIANGLELIST && n && bytes <= kRunDrawBytes &&
                Layout() && !Layout()->transformed && !m_effectPass;
    // The cheap tests come first. Equal vertex counts are a must, because the run's shader finds a
    // vertex's matrix by dividing its place by that one count.
    if (runs && m_run.count && n == m_run.state.vertices && stride == m_run.state.stride &&
        m_run.count < UINT(m_runCapacity) && m_run.bytes + bytes <= m_run.room) {
        // Unless a state changed since the run's last draw, it is all the
        // same; a change set back is found equal in full.
        bool joins = StatesHeld() && LayoutGeneration() == m_run.state.layout &&
                     (!m_run.texturedStages || TexelsHeld());
        if (!joins) {
            // The full comparison, needed when something was set since the last draw. If all
            // values are equal after all, MarkStates lets the next draw take the short way again.
            RunState state;
            CaptureRunState(n, stride, &state);
            joins = std::memcmp(&state, &m_run.state, sizeof state) == 0;
            if (joins)
                MarkStates();
        }
        if (joins) {
            // Right behind the previous draw's vertices. Each draw is a whole number of strides,
            // so the run stays one unbroken list.
            std::memcpy(m_run.mapped + m_run.bytes, vertices, bytes);
            m_run.bytes += bytes;
            // View and projection are the run's.
            static const D3DMATRIX identity = Identity();
            const D3DMATRIX* world = TransformOf(D3DTS_WORLD);
            if (!world)
                world = &identity;
            // Writes at index `count`, so the count goes up only afterwards.
            m_run.AddProduct(*world);
            ++m_run.count;
            return;
        }
    }
    // Draws the held run first, so the order of the draws is kept.
    if (!Prepare())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_stream);
    // If the mapping fails, the draw goes on below as a single one. MapRun may swap the two
    // streams, which is why m_stream is read for Attributes only after it.
    if (runs && m_prepared && m_prepared->worldViewProjection >= 0 && MapRun(bytes, stride)) {
        // Held back with its inputs set and the stream mapped: nothing
        // touches GL before the run is drawn (every other way in draws it
        // first).
        Attributes(*Layout(), m_stream, 0, stride);
        CaptureRunState(n, stride, &m_run.state);
        MarkStates();
        // View and projection are copied from the captured state, where a missing transform is
        // already the identity.
        std::memcpy(&m_run.view, m_run.state.view, sizeof m_run.view);
        std::memcpy(&m_run.projection, m_run.state.projection, sizeof m_run.projection);
        m_run.program = m_prepared;
        // No world matrix has been kept for this run yet, so the first joined draw works out its
        // whole product.
        m_run.keptRows = false;
        m_run.texturedStages = 0;
        for (int s = 0; s < FixedFunctionKey::kStages; ++s)
            if (m_run.state.stages[s].texture)
                m_run.texturedStages |= 1u << s;
        // Room for a whole run's matrices, made once.
        m_run.matrices.resize(size_t(m_runCapacity) * 16);
        // The first draw lies at the start of the mapped range.
        std::memcpy(m_run.mapped, vertices, bytes);
        m_run.bytes = bytes;
        // Prepare has just stored this draw's product in the program's last values, after the 13
        // others; it becomes matrix 0 of the run.
        std::memcpy(m_run.matrices.data(), m_prepared->last + 13, sizeof(float) * 16);
        m_run.count = 1;
        return;
    }
    // Vertices go on whole strides of the streaming buffer, so that the
    // inputs stay set and each draw starts at its first vertex.
    size_t at = 0;
    // A draw bigger than the stream gets a store of its own size and starts at 0.
    if (bytes > kStreamBytes)
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    else
        at = StreamAt(bytes, stride);
    // Unsynchronised, so GL does not wait for earlier draws. That holds because the offset only
    // moves forward within a stream, and StreamAt sees to it that the other stream is no longer
    // read before going over to it.
    void* to = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(bytes),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!to)
        return;
    // The buffer must be unmapped before the draw, as GL does not draw from one mapped in this
    // way.
    std::memcpy(to, vertices, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    Attributes(*Layout(), m_stream, 0, stride);
    // `at` is a multiple of the stride, so the division is exact: byte 120 with a stride of 24 is
    // vertex 5.
    glDrawArrays(Primitive(type), GLint(at / stride), GLsizei(n));
    ++m_drawCalls;
    m_streamOffset = at + bytes;
    if (bytes > kStreamBytes) {
        // Back to the usual size, which StreamAt takes for granted. The draw just issued keeps the
        // old store until it is done.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
        m_streamOffset = 0;
    }
}

// Gathers all that must be equal for two draws to share one GL draw call, the world matrix left
// out. The state is compared byte by byte, so each byte of it must be given a value.
void GlDevice::CaptureRunState(UINT vertices, UINT stride, RunState* state) const
{
    // No padding: stray bytes between members would make equal states look different.
    static_assert(std::has_unique_object_representations_v<RunState>);
    state->key = FixedFunctionKey::From(*this);
    state->target = RenderTarget()->Entry().Serial();
    // Serial 0 stands for no depth surface.
    state->depth = DepthStencil() ? DepthStencil()->Entry().Serial() : 0;
    state->layout = LayoutGeneration();
    std::memcpy(state->viewport, &Viewport(), sizeof state->viewport);
    state->stride = stride;
    state->vertices = vertices;
    static constexpr D3DRENDERSTATETYPE kStates[] = {
        D3DRS_ZENABLE,        D3DRS_ZFUNC,           D3DRS_ZWRITEENABLE,     D3DRS_STENCILENABLE,
        D3DRS_STENCILFUNC,    D3DRS_STENCILREF,      D3DRS_STENCILMASK,      D3DRS_STENCILFAIL,
        D3DRS_STENCILZFAIL,   D3DRS_STENCILPASS,     D3DRS_STENCILWRITEMASK, D3DRS_ALPHABLENDENABLE,
        D3DRS_SRCBLEND,       D3DRS_DESTBLEND,       D3DRS_CULLMODE,         D3DRS_FILLMODE,
        D3DRS_TEXTUREFACTOR,  D3DRS_ALPHAREF,        D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAFUNC,
        D3DRS_LIGHTING};
    static_assert(std::size(kStates) + 1 == sizeof RunState::states / sizeof(uint32_t));
    for (size_t i = 0; i < std::size(kStates); ++i)
        state->states[i] = RenderStateValue(kStates[i]);
    // The array has one element more than the list above; it is zeroed so that it compares equal.
    state->states[std::size(kStates)] = 0;
    static constexpr D3DSAMPLERSTATETYPE kSamplerStates[] = {
        D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER,     D3DSAMP_ADDRESSU,
        D3DSAMP_ADDRESSV,  D3DSAMP_ADDRESSW,  D3DSAMP_MAXANISOTROPY, D3DSAMP_MIPMAPLODBIAS};
    static_assert(std::size(kSamplerStates) == sizeof RunState::Stage::samplers / sizeof(uint32_t));
    bool drawn = true;
    for (DWORD s = 0; s < DWORD(FixedFunctionKey::kStages); ++s) {
        RunState::Stage& stage = state->stages[s];
        // Once one stage is disabled the later ones count as undrawn too, as in Prepare's loop.
        drawn = drawn && StageState(s, D3DTSS_COLOROP) != D3DTOP_DISABLE;
        if (!drawn) {
            // Textures and samplers left on unused stages are blanked, so they do not break a run.
            stage = RunState::Stage{};
            continue;
        }
        // What was uploaded must still be what the texture holds.
        stage.texture = TexelGenerations(ShadowDevice::Texture(s), &stage.generations);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i)
            stage.samplers[i] = SamplerStateValue(s, kSamplerStates[i]);
    }
    static const D3DMATRIX identity = Identity();
    const D3DMATRIX* view = TransformOf(D3DTS_VIEW);
    const D3DMATRIX* projection = TransformOf(D3DTS_PROJECTION);
    std::memcpy(state->view, view ? view : &identity, sizeof state->view);
    std::memcpy(state->projection, projection ? projection : &identity, sizeof state->projection);
}

// Writing into a texture's memory need not change any device state, so it is looked for
// separately. The held draws must show the texels from before the write, and this ends the run
// before the new ones are uploaded.
bool GlDevice::TexelsHeld() const
{
    // A stage's texture is the one captured while the states hold.
    for (unsigned stages = m_run.texturedStages; stages; stages &= stages - 1) {
        // Takes the stages from the lowest set bit up: a mask of 5 visits stage 0, leaves 4,
        // visits stage 2 and ends.
        DWORD s = DWORD(__builtin_ctz(stages));
        uint64_t generations = 0;
        TexelGenerations(ShadowDevice::Texture(s), &generations);
        if (generations != m_run.state.stages[s].generations)
            return false;
    }
    return true;
}

// Maps room for a whole run, since its final size is not known at its first draw. m_streamOffset
// stays where it is; Flush moves it once the run is complete.
bool GlDevice::MapRun(size_t bytes, UINT stride)
{
    // On whole strides, as a draw alone; a run never wraps around.
    size_t at = StreamAt(bytes, stride);
    // StreamAt has made sure that `bytes` fit, so the room is never less than the first draw
    // needs, though near the stream's end it may be less than kRunBytes.
    size_t room = std::min(kRunBytes, kStreamBytes - at);
    void* to = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(room),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                                    GL_MAP_FLUSH_EXPLICIT_BIT);
    if (!to)
        return false;
    m_run.mapped = static_cast<uint8_t*>(to);
    m_run.at = at;
    m_run.room = room;
    return true;
}

// Finds where `bytes` may be written in m_stream, on a whole stride, and may swap the two streams
// to do so. `bytes` must not exceed kStreamBytes, and the stride must not be 0. The offset is not
// moved here: the caller does that after writing.
size_t GlDevice::StreamAt(size_t bytes, UINT stride)
{
    // Rounds up to a vertex boundary: offset 100 with a stride of 24 gives 123 / 24 = 5, so byte
    // 120.
    size_t at = (m_streamOffset + stride - 1) / stride * stride;
    if (at + bytes <= kStreamBytes)
        return at;
    // Full: on to the other stream once the draws that read it are done (a
    // lap ago, so they seldom are not). Every draw on this one is issued, so
    // its fence covers them. Orphaning instead costs a fresh store each lap
    // (llvmpipe clears it).
    m_streamFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Each fence moves with its stream: the one just made waits with the spare, and m_streamFence
    // is now the one left when the new stream was last full. It is null the first time around.
    std::swap(m_stream, m_spareStream);
    std::swap(m_streamFence, m_spareStreamFence);
    glBindBuffer(GL_ARRAY_BUFFER, m_stream);
    if (GLsync fence = static_cast<GLsync>(m_streamFence)) {
        // The flush bit makes sure that the fence itself has been sent, or the wait could run its
        // full time for nothing.
        GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kStreamWaitNs);
        glDeleteSync(fence);
        m_streamFence = nullptr;
        // On a timeout or an error the draws may still be reading, so the stream gets a fresh
        // store and they keep the old one.
        if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED)
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
    }
    return 0;
}

// Kept apart from the single-draw programs because both are cached under the same key.
FixedFunctionProgram* GlDevice::RunProgram(const FixedFunctionKey& key)
{
    return CachedProgram(m_runPrograms, key, m_runCapacity);
}

// Draws the held run, if there is one, and ends it. GL must be current and still be as Prepare
// left it for the run's first draw, which is why callers flush before they change anything.
void GlDevice::Flush()
{
    if (!m_run.count)
        return;
    UINT count = m_run.count;
    // Cleared at once, so the run is over on each way out below.
    m_run.count = 0;
    UINT n = m_run.state.vertices;
    glBindBuffer(GL_ARRAY_BUFFER, m_stream);
    // The range was mapped for explicit flushing, so only what is named here is sure to reach the
    // buffer. The offset counts from the start of the mapped range, not of the buffer.
    glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_run.bytes));
    m_run.mapped = nullptr;
    if (!glUnmapBuffer(GL_ARRAY_BUFFER))
        return; // the store was lost: nothing to draw from
    // The next vertices go behind the ones used; the mapped room that was left over is free again.
    m_streamOffset = m_run.at + m_run.bytes;
    GLint first = GLint(m_run.at / m_run.state.stride);
    FixedFunctionProgram* single = m_run.program;
    FixedFunctionProgram* program = count > 1 ? RunProgram(m_run.state.key) : nullptr;
    if (!program) {
        // One draw, or no run program: each draw with its own matrix.
        for (UINT i = 0; i < count; ++i) {
            // Matrix 0 is already in the program, set by Prepare for the run's first draw.
            const float* matrix = &m_run.matrices[size_t(i) * 16];
            if (i > 0)
                glUniformMatrix4fv(single->worldViewProjection, 1, GL_FALSE, matrix);
            glDrawArrays(GL_TRIANGLES, first + GLint(i * n), GLsizei(n));
            ++m_drawCalls;
        }
        // The program now holds the last draw's matrix. Its record has to say so, or the next
        // SetUniforms could skip a matrix that did change.
        std::memcpy(single->last + 13, &m_run.matrices[size_t(count - 1) * 16], sizeof(float) * 16);
        return;
    }
    // The single-draw program is no longer in use after this; the record makes the next Prepare
    // switch back if it needs to.
    if (m_applied.program != program->Program()) {
        glUseProgram(program->Program());
        m_applied.program = program->Program();
    }
    // The single-draw program's uniforms, as Prepare set them, but its matrix.
    SetUniforms(*program, single->last, 13);
    // Into the store made at creation: new storage each run cost a fresh
    // store (llvmpipe clears it), and GL keeps the last run's draw reading
    // its own matrices.
    glBindBuffer(GL_TEXTURE_BUFFER, m_runMatrixBuffer);
    // Only the matrices in use are sent, 64 bytes each: a run of 3 sends 192.
    glBufferSubData(GL_TEXTURE_BUFFER, 0, GLsizeiptr(count) * 64, m_run.matrices.data());
    glUniform1i(program->runStart, first);
    glUniform1f(program->runStep, 1.0f / float(n));
    // One call for the whole run: 3 draws of 6 vertices are 18 vertices from `first`.
    glDrawArrays(GL_TRIANGLES, first, GLsizei(count * n));
    ++m_drawCalls;
}

// Out of line: every draw, joined or not, passes through DoDrawPrimitiveUP.
[[gnu::noinline]] void GlDevice::Run::AddProduct(const D3DMATRIX& world)
{
    // The slot behind the last counted matrix. The caller has checked that the count is below the
    // capacity the vector was sized for.
    float* product = &matrices[size_t(count) * 16];
    // Rows 0-2 of the world as the last joined draw's (moved particles): so
    // are those of the product, bit for bit.
    if (keptRows && SameFirstRows(world, keptWorld)) {
        for (int r = 0; r < 3; ++r) {
            // 16 floats back is the previous draw's product. There is one, as keptRows is set only
            // after a product has been added to this run.
            const Row kept = LoadRow<Row>(product - 16 + 4 * r);
            std::memcpy(product + 4 * r, &kept, sizeof kept);
        }
        // Row 3 holds the translation, the one row that differs when something only moves.
        const Row last = ProductRow(world.m[3], view, projection);
        std::memcpy(product + 12, &last, sizeof last);
    } else {
        WorldViewProjectionInto(world, view, projection, product);
        for (int r = 0; r < 3; ++r) {
            // Kept as bits, because SameFirstRows compares bits. Row 3 is not kept, as it is
            // worked out each time.
            const RowBits row = LoadRow<RowBits>(world.m[r]);
            std::memcpy(keptWorld + 4 * r, &row, sizeof row);
        }
        keptRows = true;
    }
}

// A copy of the products waiting in the held run, in drawing order; empty when nothing is held.
std::vector<D3DMATRIX> GlDevice::HeldProducts() const
{
    std::vector<D3DMATRIX> products(m_run.count);
    if (m_run.count)
        std::memcpy(products.data(), m_run.matrices.data(), sizeof(D3DMATRIX) * m_run.count);
    return products;
}

// Draws already held go out when batching is turned off, so none waits behind later single draws.
void GlDevice::SetBatching(bool on)
{
    if (!on && Current())
        Flush();
    m_batching = on;
}

// Nothing stays held past the end of a scene.
void GlDevice::DoEndScene()
{
    if (Current())
        Flush();
}

// Draws from the device's vertex and index buffers, whose GL copies are renewed if they changed.
// The unnamed parameters, the lowest index and the vertex count, are not needed by GL here.
void GlDevice::DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT, UINT, UINT start, UINT count)
{
    if (!Prepare())
        return;
    UINT offset = 0, stride = 0;
    auto* vertices = static_cast<MemoryVertexBuffer*>(StreamSource(&offset, &stride));
    auto* indices = static_cast<MemoryIndexBuffer*>(Indices());
    unsigned buffer = Buffer(vertices->Entry().Serial(), vertices->Bytes().Generation(), vertices->Bytes().Data(),
                             vertices->Bytes().Length(), GL_ARRAY_BUFFER);
    // The stream's offset goes into the input pointers, while the base vertex is left to the draw
    // call. The vertex buffer is still bound from the call above, as Attributes requires.
    Attributes(*Layout(), buffer, offset, stride);
    Buffer(indices->Entry().Serial(), indices->Bytes().Generation(), indices->Bytes().Data(),
           indices->Bytes().Length(), GL_ELEMENT_ARRAY_BUFFER);
    UINT size = indices->IndexSize();
    // The start is counted in indices and GL wants bytes: index 6 of 16-bit indices is byte 12.
    glDrawElementsBaseVertex(Primitive(type), GLsizei(PrimitiveVertices(type, count)),
                             size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(size_t(start) * size), base);
    ++m_drawCalls;
}

// Clears the given rectangles, or the whole viewport when there are none, with each rectangle cut
// to the viewport.
void GlDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if (!Current() || !EnsureBackBuffer())
        return;
    // The held draws came before the clear and must not land on top of it.
    Flush();
    CollectDead();
    BindTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
        // glClear obeys the write masks, so colour, depth and stencil are each opened for writing.
        // Forget at the end makes the next draw set its own masks again.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Without a depth surface the depth and stencil flags are ignored.
    if ((flags & D3DCLEAR_ZBUFFER) && DepthStencil()) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) && DepthStencil()) {
        glClearStencil(GLint(stencil));
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask)
        return;
    // A clear never leaves the viewport.
    const D3DVIEWPORT9& vp = Viewport();
    D3DRECT whole{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    glEnable(GL_SCISSOR_TEST);
    // Runs once even for a count of 0, with the viewport as its rectangle.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        D3DRECT r = count ? rects[i] : whole;
        LONG x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
        LONG x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        // Nothing is left of the rectangle inside the viewport; GL would refuse a negative size.
        // With a viewport 640 wide, x from 700 to 800 is cut to 700 and 640.
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    // Draws run without a scissor, so it is on for clears alone.
    glDisable(GL_SCISSOR_TEST);
    Forget();
}

// Copies colour from one surface to another, scaled if the rectangles differ in size. False means
// that nothing was copied, for want of a context or of a framebuffer for one of the two.
bool GlDevice::DoStretchRect(MemorySurface* source, const RECT& s, MemorySurface* dest, const RECT& d, DWORD filter)
{
    if (!Current() || !EnsureBackBuffer())
        return false;
    Flush();
    // A render target filled from memory (a video frame) is uploaded first.
    unsigned from = Framebuffer(source, nullptr);
    // Both framebuffers are fetched before either is bound for the copy, as making a new one binds
    // it for reading and drawing alike.
    unsigned to = Framebuffer(dest, nullptr);
    if (!from || !to)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // A scissor would cut the copied area.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_backFramebuffer);
    Forget();
    return true;
}

// The pixels row by row from the top, alpha as stored where the format is A8R8G8B8; empty on
// failure.
std::vector<uint32_t> GlDevice::ReadTarget(MemorySurface* target)
{
    std::vector<uint32_t> pixels;
    ReadTargetInto(target, false, &pixels);
    return pixels;
}

// Reads a whole surface back; null means the back buffer. The vector is emptied on failure, and
// otherwise resized in place, so a caller that reads each frame can use its memory again.
void GlDevice::ReadTargetInto(MemorySurface* target, bool opaque, std::vector<uint32_t>* pixels)
{
    if (!Current() || !EnsureBackBuffer()) {
        pixels->clear();
        return;
    }
    // The held draws belong in the picture.
    Flush();
    if (!target)
        target = BackBuffer();
    unsigned framebuffer = Framebuffer(target, nullptr);
    if (!framebuffer) {
        pixels->clear();
        return;
    }
    GLsizei w = GLsizei(target->Width()), h = GLsizei(target->Height());
    // glReadPixels writes every pixel: no fill first.
    pixels->resize(size_t(w) * size_t(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Blue first in memory gives 0xAARRGGBB as a little-endian number, Direct3D's own order. Row 0
    // is the top row, so nothing is turned over.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels->data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_backFramebuffer);
    Forget();
    // Indexed through a pointer: in an unoptimised build the vector's
    // iterators cost a call each per pixel.
    if (opaque || target->Format() != D3DFMT_A8R8G8B8) {
        uint32_t* p = pixels->data();
        for (size_t i = 0, n = pixels->size(); i < n; ++i)
            p[i] |= 0xFF000000u;
    }
}

// Shows the back buffer in the window, after drawing what is still held.
HRESULT GlDevice::DoPresent()
{
    if (!Current() || !EnsureBackBuffer())
        return D3DERR_INVALIDCALL;
    Flush();
    // The copy for the screenshot is taken before the frame is handed over, and only when a path
    // was given, since reading back makes the CPU wait for the GPU.
    if (!m_screenshot.empty()) {
        // As the window shows it: a window has no alpha, whatever the back
        // buffer's format keeps there.
        ReadTargetInto(nullptr, true, &m_presented);
        m_presentedWidth = Parameters().BackBufferWidth;
        m_presentedHeight = Parameters().BackBufferHeight;
    }
    m_presenter->Present(m_backFramebuffer, int(Parameters().BackBufferWidth), int(Parameters().BackBufferHeight));
    // The presenter may have bound something else, so the back buffer is bound again and the
    // record of the applied state is dropped.
    glBindFramebuffer(GL_FRAMEBUFFER, m_backFramebuffer);
    Forget();
    return D3D_OK;
}

// Frees everything that hangs on the back buffer's size or format. The new back buffer is not made
// here: EnsureBackBuffer makes it at the next use, from Parameters() as they are then.
HRESULT GlDevice::DoReset(const D3DPRESENT_PARAMETERS& parameters)
{
    if (m_presenter)
        m_presenter->Recheck();
    if (!Current())
        return D3DERR_INVALIDCALL;
    Flush();
    // No default-pool resource lives at a reset: every depth surface and
    // framebuffer goes with the back buffer.
    CollectDead();
    for (auto& [key, f] : m_framebuffers)
        if (f != m_backFramebuffer)
            glDeleteFramebuffers(1, &f);
    // The map is emptied before DestroyBackBuffer, which would otherwise find the names just
    // deleted and delete them again.
    m_framebuffers.clear();
    for (auto& [serial, d] : m_depthBuffers)
        glDeleteRenderbuffers(1, &d);
    m_depthBuffers.clear();
    DestroyBackBuffer();
    Forget();
    // Taken from the argument, which holds the new settings.
    m_presenter->SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    return D3D_OK;
}

} // namespace Platform

namespace Platform {

// Builds the GL programs of an effect. False means that the build failed, and then `programs` is
// empty; without a context it is empty as well, but the result is true.
bool GlDevice::CompileEffect(const EffectSource& source, std::unique_ptr<EffectPrograms>* programs, std::string* error)
{
    programs->reset();
    if (!Current())
        return true;
    // Building changes the program and buffer bindings, which the held run still needs.
    Flush();
    auto built = std::make_unique<GlEffectPrograms>();
    bool ok = built->Build(source, error);
    // Building binds programs and buffers behind the applied state.
    Forget();
    if (!ok)
        return false;
    *programs = std::move(built);
    return true;
}

// Chooses the pass that later draws use; null programs or values go back to fixed-function
// drawing. A held run need not be flushed here: the next draw sees the pass, does not join, and
// flushes in Prepare.
void GlDevice::SetEffectPass(const EffectPrograms* programs, size_t technique, size_t pass,
                             const std::vector<std::vector<uint8_t>>* values)
{
    m_effect = dynamic_cast<const GlEffectPrograms*>(programs);
    // A pass is set only when the programs and the values are both there, so Prepare need test
    // nothing but the pass.
    m_effectPass = m_effect && values ? m_effect->Pass(technique, pass) : nullptr;
    // The pointer is kept and read at each draw, so the values must outlive the pass's use, and
    // changes to them show in the next draw.
    m_effectValues = values;
}

} // namespace Platform
