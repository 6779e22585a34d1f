/*
 * Holds a texture made of one or more frames, requests them from the texture pool and chooses
 * which to bind for a given time. LoadFile requests one frame or reads a frame list; each request
 * leaves a Pending record that comes back through FrameLoaded, where an unusable frame is replaced
 * and a waiting owner may be polled. `word` carries the frame count in its low ten bits and must
 * be set before the requests. Binding goes through GetFrameImage, which uses `images` if present
 * and the pool otherwise.
 */
#include "Shared/System/TextureRef.h"

#include <cmath>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Resources/TextureLoadWait.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/TextureFileName.h"
#include "Shared/System/TextureImage.h"

namespace {

// Frame and display names are file names: longer ones are refused.
constexpr int32_t kMaxNameBytes = 259;

bool SlotUsable(const ResourceRef& ref)
{
    ResourcePool* pool = ref.GetPool();
    return pool && pool->IsValidIndex(ref.GetIndex()) && pool->GetSlot(ref.GetIndex()).IsLoaded();
}

} // namespace

// The pool hands back one integer, so texture and frame travel in a heap block whose address is
// that integer. `m_pending` lists the outstanding ones.
struct TextureRef::Pending {
    TextureRef* texture;
    int32_t frame;
};

TextureRef::TextureRef(MaterialManager& manager, TextureLoadWait* ownerWait)
    : owner(ownerWait)
    , m_manager(manager)
{
}

TextureRef::~TextureRef()
{
    // Waiters are withdrawn before their record is deleted, or the pool could call FrameLoaded
    // with a dangling address.
    for (Pending* pending : m_pending) {
        if (TexturePool* pool = GetTexturePool())
            pool->RemoveWaiters(FrameLoaded, reinterpret_cast<uintptr_t>(pending));
        delete pending;
    }
    if (images && ReferenceCount() <= 1 && !(word & kNotOwned)) {
        for (int32_t i = 0; i < FrameCount(); ++i) {
            // Released first, because Free resets the image and with it the handle.
            m_manager.ReleaseImage(&images[i]);
            images[i].Free();
        }
        delete[] images;
    }
    images = nullptr;
    delete animation;
    animation = nullptr;
}

bool TextureRef::RequestFrame(const char* mappedName)
{
    TexturePool* pool = GetTexturePool();
    if (!pool)
        return false;
    ResourceRef ref = pool->FindOrAddSlot(mappedName);
    if (!ref.IsValid())
        return false;
    frames.PushBack(ref);
    // The frame entry is pushed before the wait is registered, because the completion looks it up
    // by this index. The completion also deletes `pending`, so nothing may use it after the
    // registration.
    auto* pending = new Pending{this, int32_t(frames.Count()) - 1};
    m_pending.PushBack(pending);
    // Wait first, then load: a load that fails at once still reaches the
    // waiter, which puts the default texture in the frame's place.
    pool->CallWhenLoaded(ref, FrameLoaded, reinterpret_cast<uintptr_t>(pending));
    pool->StartLoad(ref.GetIndex(), mappedName);
    return true;
}

bool TextureRef::LoadFile(const char* fileName, int32_t mode)
{
    const String mapped = MapTextureFileName(fileName);
    if (mode == 1) {
        TexturePool* pool = GetTexturePool();
        if (!pool || (pool->FindByName(mapped.CStr()) < 0 && !g_fileHooks.Exists(mapped.CStr())))
            return false;
        // Keeps bits 10 to 13, clears the rest and sets a frame count of 1.
        word = (word & 0x3C00u) | 1u;
        name = fileName;
        // The completion may run at once: the frame count is set before.
        if (!RequestFrame(mapped.CStr())) {
            word &= ~kFrameMask;
            return false;
        }
        return true;
    }
    name = fileName;
    return ReadAnimatedFile(mapped.CStr());
}

bool TextureRef::ReadAnimatedFile(const char* mappedName)
{
    float rate = 30.0f;
    int32_t playMode = AnimationController::Loop;
    Vector<String> frameNames;
    bool sound = true;
    {
        Iff file;
        file.open(mappedName, 1);
        // A file without these forms or the chunk is not refused: it adds no frames and still gets
        // a controller with the defaults above.
        if (file.seekForm("FILE", 0) && file.seekForm("MTRL", 0)) {
            if (file.seekChunk("ATXT", 0)) {
                ChunkFields fields(file);
                int32_t count = 0, length = 0;
                fields.Float(&rate);
                fields.Int(&playMode);
                fields.Int(&count);
                fields.Int(&length);
                char text[kMaxNameBytes + 1];
                // Each name needs at least its 4-byte length, so a count that cannot fit is
                // refused before the loop. The limit on `length` leaves room in `text` for the
                // terminator.
                if (fields.IsShort() || count < 0 || count > kMaxFrames || int64_t(count) * 4 > fields.Left() ||
                    length < 0 || length > kMaxNameBytes || !fields.Bytes(text, length)) {
                    sound = false;
                } else {
                    text[length] = 0;
                    name = text;
                    for (int32_t i = 0; i < count && sound; ++i) {
                        int32_t n = 0;
                        if (!fields.Int(&n) || n < 0 || n > kMaxNameBytes || !fields.Bytes(text, n)) {
                            sound = false;
                            break;
                        }
                        text[n] = 0;
                        frameNames.PushBack(String(ResolveGamePath(text)));
                    }
                }
                file.exitChunk();
            }
            file.exitForm();
            file.exitForm();
        }
        file.close();
    }
    if (!sound) {
        LogPrintf("TextureRef: '%s' refused: its frame list does not fit its chunk\n", mappedName);
        return false;
    }
    bool result = true;
    if (!frameNames.IsEmpty())
        result = LoadFrames(frameNames.Begin(), int32_t(frameNames.Count()));
    // Must follow LoadFrames, which sets the frame count the controller is configured with.
    CreateController(rate, uint32_t(playMode));
    return result;
}

bool TextureRef::LoadFrames(const String* names, int32_t n)
{
    if (n < 0)
        n = 0;
    if (n > kMaxFrames)
        n = kMaxFrames;
    word = (word & 0x3C00u) | uint32_t(n);
    frames.Reserve(frames.Count() + size_t(n));
    bool all = true;
    for (int32_t i = 0; i < n; ++i) {
        const String mapped = MapTextureFileName(names[i].CStr());
        // A missing file adds no frame; the other names are still requested and the result is
        // false.
        if (!g_fileHooks.Exists(mapped.CStr()) || !RequestFrame(mapped.CStr()))
            all = false;
    }
    return all;
}

void TextureRef::CreateController(float rate, uint32_t playMode)
{
    delete animation;
    animation = new AnimationController;
    animation->Configure(FrameCount(), rate, playMode);
}

void TextureRef::FrameLoaded(uintptr_t user)
{
    auto* pending = reinterpret_cast<Pending*>(user);
    TextureRef* texture = pending->texture;
    const int32_t frame = pending->frame;
    // Taken off the list before deletion, so the destructor cannot delete it again.
    for (size_t i = 0; i < texture->m_pending.Count(); ++i)
        if (texture->m_pending[i] == pending) {
            texture->m_pending.Erase(i, 1);
            break;
        }
    delete pending;
    texture->OnFrameLoaded(frame);
}

void TextureRef::OnFrameLoaded(int32_t frame)
{
    if (frame >= 0 && size_t(frame) < frames.Count() && !SlotUsable(frames[size_t(frame)])) {
        const TextureRef* fallback = m_manager.GetTexture(m_manager.GetDefaultTexture());
        if (fallback && fallback != this && fallback->Frame(0))
            frames[size_t(frame)] = *fallback->Frame(0);
    }
    // Triggered by the last index, frame 3 of 4, not by the number of completions. `owner` is
    // cleared before the call, so it is polled once.
    if (owner && frame + 1 == FrameCount()) {
        TextureLoadWait* wait = owner;
        owner = nullptr;
        wait->Poll();
    }
}

bool TextureRef::IsLoaded() const
{
    if (images)
        return true;
    // With no frames the loop finds nothing missing and the result is true.
    for (int32_t i = 0; i < FrameCount(); ++i) {
        const ResourceRef* ref = Frame(i);
        if (!ref || !SlotUsable(*ref))
            return false;
    }
    return true;
}

TextureImage* TextureRef::GetFrameImage(int32_t frame) const
{
    if (frame < 0 || frame >= FrameCount())
        return nullptr;
    TextureImage* image = nullptr;
    if (images) {
        image = &images[frame];
    } else {
        const ResourceRef* ref = Frame(frame);
        if (!ref || !ref->GetPool())
            return nullptr;
        image = static_cast<TextureImage*>(ref->GetPool()->GetData(ref->GetIndex()));
    }
    // A handle of -1 marks an image not yet registered; registration waits until a frame is first
    // asked for.
    if (image && image->videoHandle == -1)
        m_manager.RegisterImage(image);
    return image;
}

int32_t TextureRef::SelectFrames(float time, const AnimationController* controller, bool* wantNext, int32_t* next,
                                 float* blend) const
{
    const int32_t count = FrameCount();
    if (count == 0)
        return 0;
    *blend = 1.0f;
    // Counts from 512 up are negative in the signed ten-bit reading of the bind calls; here they
    // select frame 0 without blending.
    if (count == 1 || count >= 512) {
        *wantNext = false;
        return 0;
    }
    if (!controller)
        controller = animation;
    float d = 0.0f, e = 0.0f;
    if (controller) {
        d = controller->GetPhaseAt(time);
        if (*wantNext) {
            const float period = controller->rate > AnimationController::kMinRate ? 1.0f / controller->rate : 0.0f;
            // `e` is the phase one frame earlier. With 4 frames and e = 0.4, 1.6 gives frame 1 and
            // a blend of 0.6.
            e = controller->GetPhaseAt(time - period);
            float whole = 0.0f;
            *blend = std::modf(float(count) * e, &whole);
        }
    }
    auto frameOf = [count](float phase) {
        int32_t f = int32_t(float(count) * phase);
        // Phase 1.0 with 4 frames would give 4, so it is held at 3.
        return f < count - 1 ? f : count - 1;
    };
    int32_t first = frameOf(d);
    int32_t second = frameOf(e);
    if (!*wantNext)
        return first;
    const uint32_t mode = controller ? (controller->overrideActive ? controller->savedFlags : controller->flags) : 0;
    // A ping-pong phase that was higher one frame ago is on its way back, so the pair is exchanged
    // as in reverse play.
    const bool swap = (mode & AnimationController::PingPong) ? e > d : (mode & AnimationController::Reverse) != 0;
    if (controller && swap) {
        const int32_t t = first;
        first = second;
        second = t;
    }
    *next = second;
    return first;
}

void TextureRef::BindSelected(int32_t stage, float time, AnimationController* controller, bool blendNext)
{
    const int32_t count = int32_t(word << 22) >> 22; // signed 10 bits
    if (count == 0)
        return;
    bool wantNext = blendNext;
    int32_t next = 0;
    float blend = 1.0f;
    const int32_t frame = SelectFrames(time, controller, &wantNext, &next, &blend);
    if (frame < 0)
        return;
    m_manager.BindImage(GetFrameImage(frame), stage);
    // SelectFrames may have cleared `wantNext`, in which case stage + 1 is not touched.
    if (wantNext) {
        if (next < 0 || next >= FrameCount())
            next = 0;
        m_manager.BindImage(GetFrameImage(next), stage + 1);
    }
}

void TextureRef::Bind(int32_t stage, float time, AnimationController* controller, bool blendNext)
{
    const int32_t count = int32_t(word << 22) >> 22;
    // A count of 600 reads as 600 - 1024 = -424 and binds nothing.
    if (count > 1) {
        BindSelected(stage, time, controller, blendNext);
    } else if (count == 1) {
        m_manager.BindImage(GetFrameImage(0), stage);
    }
}

void TextureRef::BindAtPhase(int32_t stage, float time, AnimationController* controller)
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    int32_t frame = 0;
    if (count > 1) {
        const AnimationController* c = controller ? controller : animation;
        const float phase = c ? c->GetPhase(time) : 0.0f;
        // Scaling by count - 1 reserves the last frame for phase 1: with 4 frames, 0.5 gives 1.5
        // and frame 1, where the scaling in SelectFrames gives frame 2.
        frame = int32_t(phase * float(count - 1));
    }
    m_manager.BindImage(GetFrameImage(frame), stage);
}
