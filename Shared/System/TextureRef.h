#pragma once
// One texture slot of the material manager: a file texture (one counted
// texture-pool reference per frame) or images owned elsewhere, with a
// flip-book controller when it has several frames. Frames complete through
// the texture pool; the owner wait object is told once the last has.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Resources/ResourceRef.h"
#include "Engine/Core/Text/String.h"

class AnimationController;
class MaterialManager;
class TextureImage;
class TextureLoadWait;

class TextureRef {
public:
    static constexpr uint32_t kFrameMask = 0x3FF;
    static constexpr uint32_t kNotOwned = 0x2000;
    static constexpr uint32_t kOneReference = 0x4000;
    // Animated texture files hold at most this many frames (10 bits).
    static constexpr int32_t kMaxFrames = 1023;

    TextureRef(MaterialManager& manager, TextureLoadWait* owner);
    virtual ~TextureRef();
    TextureRef(const TextureRef&) = delete;
    TextureRef& operator=(const TextureRef&) = delete;

    // Mode 1 loads one image; any other an animated texture file ("ATXT").
    // False when a file is missing (a missing animated file is fatal).
    virtual bool LoadFile(const char* fileName, int32_t mode);
    virtual void Bind(int32_t stage, float time, AnimationController* controller, bool blendNext);
    // A render texture's way: frame int(phase x (frames - 1)) of the given or
    // own controller, without blending; frame 0 of one frame, nothing of none.
    void BindAtPhase(int32_t stage, float time, AnimationController* controller);

    bool LoadFrames(const String* names, int32_t n);
    void CreateController(float rate, uint32_t playMode);
    int32_t SelectFrames(float time, const AnimationController* controller, bool* wantNext, int32_t* next,
                         float* blend) const;
    // Null outside the frames; images not yet in video memory are registered.
    TextureImage* GetFrameImage(int32_t frame) const;
    bool IsLoaded() const;

    int32_t FrameCount() const { return int32_t(word & kFrameMask); }
    int32_t ReferenceCount() const { return int32_t(word >> 14); }
    const ResourceRef* Frame(int32_t index) const
    {
        return index >= 0 && size_t(index) < frames.Count() ? &frames[size_t(index)] : nullptr;
    }

    // The texture pool's completion of frame `frame`.
    void OnFrameLoaded(int32_t frame);

    String name;
    AnimationController* animation = nullptr;
    uint32_t word = 0;
    Vector<ResourceRef> frames;
    TextureImage* images = nullptr;
    TextureLoadWait* owner = nullptr;

protected:
    // Binds the frame that SelectFrames picks, and the next one to the
    // following stage when blending is still wanted.
    void BindSelected(int32_t stage, float time, AnimationController* controller, bool blendNext);
    bool RequestFrame(const char* mappedName);
    bool ReadAnimatedFile(const char* mappedName);

    MaterialManager& m_manager;

private:
    struct Pending;
    Vector<Pending*> m_pending;
    static void FrameLoaded(uintptr_t user);
};
