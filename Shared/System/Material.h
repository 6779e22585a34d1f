#pragma once
// One material slot of the material manager: up to four render passes, the
// blend mode and flags, and the links of this frame's draw lists.
#include <cstdint>

class Iff;
class MaterialManager;
class RenderPass;
struct DrawItem;

class Material {
public:
    enum Flags : uint32_t {
        TwoSided = 0x1,
        RenderTexture = 0x20,
        Translucent = 0x40,
        CrossFade = 0x80,
        InstanceAnimation = 0x100,
        Ready = 0x800,
    };
    // The fixed array of the file format: more passes are cut.
    static constexpr int32_t kMaxPasses = 4;

    Material(MaterialManager& manager, int32_t slot);
    // Deletes every pass.
    virtual ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Device states of a pass (the platform class).
    virtual void ApplyPass(int32_t, float, class AnimationController*) {}
    // Vertex kind, blend mode, flags, alpha scale, pass count and the first
    // passes (further passes are not compared).
    virtual bool Equals(const Material& other) const;
    // Pass 0's state key A x 1,280 + its stage-0 texture (-1 without stages).
    virtual void ComputeSortKey();
    virtual RenderPass* CreatePass();

    // Reads the index-th "MTRL" chunk and its passes.
    void Load(Iff& file, int32_t index, int32_t tableCount, const int32_t* table, int32_t vertexKind);
    // Pass i, created when missing; the pass count covers it.
    RenderPass* EnsurePass(int32_t i);

    int32_t sortKey = 0;
    int32_t releaseFrame = -1;
    int32_t slot;
    int16_t referenceCount = 1;
    int16_t vertexKind = 1;
    int16_t blendMode = 0;
    uint32_t flags = Ready;
    float alphaScale = 1.0f;
    int32_t passCount = 0;
    RenderPass* passes[kMaxPasses] = {};
    Material* nextOpaque = nullptr;
    DrawItem* opaqueItems = nullptr;
    Material* nextTranslucent = nullptr;
    DrawItem* translucentItems = nullptr;
    // What a mesh marked on this material (MarkPart); null when unmarked.
    void* markedValue = nullptr;

protected:
    MaterialManager& m_manager;
};
