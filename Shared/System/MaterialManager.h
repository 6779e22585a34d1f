#pragma once
// The owner of every texture and material of the running game: two fixed
// tables of slots (textures shared by file name, counted in steps of 0x4000
// and deleted at zero; materials counted and purged no earlier than the frame
// after their release), the readers of a mesh file's material chunks, and
// the frame's draw list sorted by material. The platform class draws it.
// Everything else addresses textures and materials by slot (-1 none).
#include <climits>
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Resources/TextureReleaser.h"
#include "Engine/Core/Text/String.h"
#include "Shared/System/DrawItem.h"
#include "Shared/System/MaterialRecord.h"

class AmbientVolume;
class AnimationController;
class Iff;
class Level;
class Material;
class RenderPass;
class ShadowManager;
class TextureImage;
class TextureLoadWait;
class TextureRef;
struct DrawGeometry;

class MaterialManager : public TextureReleaser {
public:
    static constexpr int32_t kTextureSlots = 1280;
    static constexpr int32_t kMaterialSlots = 819200;
    static constexpr int32_t kInitialItems = 2048;
    static constexpr int32_t kInitialMatrices = 2048;
    // Items below this alpha are not drawn.
    static constexpr float kMinAlpha = 0.003921569f;
    static constexpr const char* kDefaultTextureName = "$/Data/Textures/DefaultMaterialManagerTexture.bmp";

    // A registry record of state keys; nothing in the game adds them.
    struct StateKeyRecord {
        int32_t useCount;
        int32_t mask;
        uint32_t keyLow;
        uint32_t keyHigh;
    };

    MaterialManager();
    virtual ~MaterialManager();
    MaterialManager(const MaterialManager&) = delete;
    MaterialManager& operator=(const MaterialManager&) = delete;

    // The one manager (the last constructed, null once it is gone).
    static MaterialManager* Get();
    // The game's clock of a level, for texture scrolling.
    using LevelClock = bool (*)(const Level* level, float* seconds);
    static void SetLevelClock(LevelClock clock);
    // The clock of the level being rendered; false without a manager,
    // level or clock.
    static bool RenderingLevelTime(float* seconds);

    // ---- Virtual operations ----
    virtual void LoadMeshMaterials(Iff& file, MaterialList* list, const PtrVector<String>* names, TextureLoadWait* wait,
                                   int32_t vertexKind, Vector<AnimationController*>* animations);
    // Out array from the engine heap (EngineFree), null for none.
    virtual void LoadMaterials(Iff& file, int32_t** slots, int32_t* count, const PtrVector<String>* names,
                               TextureLoadWait* wait, int32_t vertexKind);
    virtual int32_t CreateMaterial(TextureImage* images) = 0;
    virtual int16_t MapStateKeyA(uint32_t low, uint32_t high, int32_t mask);
    virtual int16_t MapStateKeyB(uint32_t low, uint32_t high, int32_t mask);
    virtual int16_t MapStateKeyC(uint32_t low, uint32_t high, int32_t mask);
    virtual void SetMaterialParams(int32_t material, int32_t pass, float time, AnimationController* controller);
    virtual void UpdateTextureFrames(int32_t material, int32_t pass, float time, AnimationController* controller);
    virtual void ResetStates() {}
    virtual void FlushDrawList() {}
    virtual void SetupMaterialForDrawing(int32_t, float) {}
    virtual int32_t SelectLights(const Matrix*, int32_t) { return 0; }
    virtual void ApplyAmbient(int32_t) {}
    virtual int32_t NewTextureSlot();
    virtual int32_t AllocateMaterial() = 0;
    virtual TextureRef* CreateTextureRef(TextureLoadWait* wait);
    // The reference class of render textures.
    virtual TextureRef* CreateRenderTextureRef();
    virtual uint64_t GetWaterStateKey() { return 0; }

    // ---- Textures ----
    int32_t LoadTexture(const char* name, int32_t* width = nullptr, int32_t* height = nullptr);
    int32_t LoadTextureByName(const char* name, int16_t passKey, int32_t* width = nullptr, int32_t* height = nullptr);
    void LoadDefaultTexture();
    int32_t FindTextureSlot(const char* name);
    int32_t LoadTextureSlot(const char* name, TextureLoadWait* wait, int32_t mode);
    void AddTextureRef(int32_t slot);
    void ReleaseTextureRef(int32_t slot);
    // A slot naming an image owned elsewhere (a render target), with one
    // reference for the caller to release; -1 when the table is full.
    int32_t RegisterImageTexture(TextureImage* image);
    // The game's name for dropping a material (mesh "texture" entries are
    // material slots).
    void ReleaseTexture(int32_t material) override { ReleaseMaterial(material); }

    // ---- Materials ----
    void ReleaseMaterial(int32_t slot);
    // ORs bits into a material's flags (a mesh's "texture" entries are
    // material slots); a negative slot or an empty one is ignored.
    void SetTextureFlags(int32_t slot, uint32_t bits);
    // The value a mesh marks a material with, kept per material; a negative
    // slot or an empty one keeps nothing and gives null.
    void SetMarkedValue(int32_t slot, void* value);
    void* GetMarkedValue(int32_t slot) const;
    void PurgeReleasedMaterials(int32_t grace);
    // The game's name for the purge after a level is deleted.
    void PurgeReleasedTextures(int32_t grace) { PurgeReleasedMaterials(grace); }
    void SetStageTexture(int32_t material, int32_t pass, int32_t stage, int32_t texture);
    // Makes the textures of pass `pass` of a material (as LoadTexture
    // answers) current for the immediate draws that follow; an invalid slot
    // changes nothing. The last argument is not used.
    void ApplyMaterial(int32_t material, int32_t pass, float time, int32_t unused);
    static void ResizeStages(RenderPass* pass, int32_t n);
    TextureImage* GetStageImage(int32_t material, int32_t pass, int32_t stage);
    void BindStageTexture(int32_t texture, int32_t stage, float time, AnimationController* controller, bool blendNext);
    // Every texture of pass 0 of every material of the list is loaded.
    bool AreTexturesLoaded(const MaterialList* list) const;

    // ---- Draw list ----
    void ResetCurrentState();
    int32_t AllocMatrices(int32_t n);
    Matrix* GetMatrix(int32_t index) { return &m_matrices[size_t(index)]; }
    void BeginDrawItem(const DrawGeometry* geometry, int32_t material);
    DrawItem* CurrentItem() { return m_currentItem; }
    void SubmitDrawItem();

    // ---- Reading ----
    // Positions the reader at the data of the n-th chunk with the tag among
    // the children of the current form (false when there is none).
    static bool SeekNthChunk(Iff& file, const char* tag, int32_t n);
    static int32_t CountChunks(Iff& file, const char* tag);
    // One line naming the file and what is wrong with it.
    void Refuse(const Iff& file, const char* what) const;
    void ReleaseStateKeys(int16_t keyB, int16_t keyC);
    // The shader effect of a key (the first registry) with one more
    // reference; 0, the plain effect, when none is registered.
    int32_t FindEffectIndex(uint32_t keyLow, uint32_t keyHigh, uint32_t mask)
    {
        const int16_t index = MapStateKeyA(keyLow, keyHigh, int32_t(mask));
        return index < 0 ? 0 : index;
    }

    // ---- Platform hooks (video memory and the engine's frame counter) ----
    virtual void BindImage(TextureImage* image, int32_t stage);
    virtual void RegisterImage(TextureImage* image);
    virtual void ReleaseImage(TextureImage* image);
    virtual void RegisterRenderTarget(TextureImage* image);
    virtual uint32_t FrameCounter() const;

    // ---- Access ----
    TextureRef* GetTexture(int32_t slot) const
    {
        return slot >= 0 && slot < kTextureSlots ? m_textures[slot] : nullptr;
    }
    Material* GetMaterial(int32_t slot) const
    {
        return slot >= 0 && slot < kMaterialSlots ? m_materials[slot] : nullptr;
    }
    int32_t TextureCount() const { return m_textureCount; }
    int32_t MaterialCount() const { return m_materialCount; }
    int32_t GetDefaultMaterial() const { return m_defaultMaterial; }
    int32_t GetDefaultTexture() const { return m_defaultTexture; }
    int32_t DrawItemsUsed() const { return m_itemsUsed; }
    int32_t MatricesUsed() const { return m_matricesUsed; }
    int32_t MatrixCapacity() const { return int32_t(m_matrices.Count()); }
    int32_t ItemCapacity() const { return m_itemCapacity; }
    Material* OpaqueList() const { return m_opaqueList; }
    Material* TranslucentList() const { return m_translucentList; }
    int32_t LowestTranslucentKey() const { return m_lowestTranslucentKey; }
    int32_t BoundStageCount() const { return m_boundStageCount; }
    uint64_t OverrideKey() const { return m_overrideKey; }
    Vector<StateKeyRecord>& StateKeys(int32_t registry) { return m_registries[registry]; }

    AmbientVolume* ambientVolume = nullptr;
    // The platform class makes and owns it.
    ShadowManager* shadowManager = nullptr;
    Level* renderingLevel = nullptr;
    Level* loadingLevel = nullptr;
    // Textures bound to stages 0 to 3 by the ambient volume and shadow code.
    int32_t stageTextures[4] = {-1, -1, -1, -1};

protected:
    // The table side of AllocateMaterial: the lowest free slot (after a
    // purge), the material made by `make`; -1 when the table is full.
    template <typename Make>
    int32_t AllocateMaterialSlot(Make make);
    // The lowest empty texture slot below the count, else the count (grown);
    // -1 when the table is full.
    int32_t TakeEmptyTextureSlot();
    void StoreTexture(int32_t slot, TextureRef* texture) { m_textures[slot] = texture; }
    void DeleteTexture(int32_t slot);
    void DeleteMaterial(int32_t slot);
    int32_t FindFreeMaterialSlot();
    void ReadTextureTable(Iff& file, const PtrVector<String>* names, TextureLoadWait* wait, Vector<int32_t>* table);
    void ReadAmbientVolume(Iff& file, Level* owner);
    int16_t MapStateKey(int32_t registry, uint32_t low, uint32_t high, int32_t mask);
    // Binds a pass's stage textures and unbinds the stages the last pass
    // used beyond them; the bound stage count follows.
    void BindPassStages(Material& material, int32_t pass, float time, AnimationController* controller);
    DrawItem* ItemAt(int32_t index);

    int32_t m_textureCount = 0;
    int32_t m_materialCount = 0;
    int32_t m_firstReleased = -1;
    int32_t m_freeHint = 0;
    int32_t m_boundStageCount = -1;
    int32_t m_defaultMaterial = -1;
    int32_t m_defaultTexture = -1;
    Material* m_opaqueList = nullptr;
    Material* m_translucentList = nullptr;
    int32_t m_lowestTranslucentKey = INT_MAX;
    Vector<Matrix> m_matrices;
    int32_t m_matricesUsed = 0;
    // Items live in blocks that never move, so chains stay valid as the
    // list grows within a frame.
    Vector<DrawItem*> m_itemBlocks;
    Vector<int32_t> m_blockSizes;
    int32_t m_itemCapacity = 0;
    int32_t m_itemsUsed = 0;
    DrawItem* m_currentItem = nullptr;
    int32_t m_currentMaterial = -1;
    uint64_t m_overrideKey = 0;
    Vector<StateKeyRecord> m_registries[3];

private:
    // The log's line for a texture file that could not be loaded, once per file.
    void NameMissingTexture(const char* name);

    Vector<String> m_missingTextures;
    TextureRef* m_textures[kTextureSlots] = {};
    Material* m_materials[kMaterialSlots] = {};
};

template <typename Make>
int32_t MaterialManager::AllocateMaterialSlot(Make make)
{
    PurgeReleasedMaterials(0);
    int32_t slot = FindFreeMaterialSlot();
    if (slot < 0) {
        if (m_materialCount >= kMaterialSlots) {
            PurgeReleasedMaterials(2);
            slot = FindFreeMaterialSlot();
        }
        if (slot < 0)
            slot = m_materialCount++;
    }
    if (slot >= kMaterialSlots) {
        m_materialCount = kMaterialSlots;
        return -1;
    }
    m_materials[slot] = make(slot);
    return slot;
}
