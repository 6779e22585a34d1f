/*
 * Loads, compares and releases one material pass. Load reads the stage list and effect key from
 * the pass chunk, maps the key to state keys, leaves the chunk and then loads the stages one by
 * one through the material manager. The destructor gives back the texture references and the state
 * keys B and C.
 */
#include "Shared/System/RenderPass.h"

#include <cstdint>

#include "Engine/Core/Data/Iff.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/MaterialManager.h"

RenderPass::~RenderPass()
{
    // A negative texture means the stage holds none. The references go back before the array that
    // names them is deleted.
    for (int32_t i = 0; i < stageCount; ++i)
        if (stages[i].texture >= 0)
            m_manager.ReleaseTextureRef(stages[i].texture);
    delete[] stages;
    m_manager.ReleaseStateKeys(keyB, keyC);
}

void RenderPass::Resize(int32_t n)
{
    if (n < 0)
        n = 0;
    // Shrinking lowers the count and keeps the array; growing moves to a new array and copies the
    // live stages.
    if (n > stageCount) {
        auto* grown = new TextureStage[size_t(n)];
        for (int32_t i = 0; i < stageCount; ++i)
            grown[i] = stages[i];
        delete[] stages;
        stages = grown;
    }
    stageCount = int16_t(n);
}

void RenderPass::Load(Iff& file, int32_t index, int32_t tableCount, const int32_t* table, int32_t vertexKind)
{
    int32_t count = 0;
    int32_t indices[kMaxStages] = {-1, -1, -1, -1};
    if (MaterialManager::SeekNthChunk(file, "RNST", index)) {
        ChunkFields fields(file);
        fields.Int(&count);
        // The count as stored is kept so the cut entries can be skipped: of 6 stages 4 are read
        // and 8 bytes passed over, which lines up the fields that follow.
        const int32_t given = count;
        if (count < 0)
            count = 0;
        if (count > kMaxStages) {
            m_manager.Refuse(file, "a render pass has more than 4 stages: the rest are cut");
            count = kMaxStages;
        }
        for (int32_t i = 0; i < count; ++i)
            fields.Int(&indices[i]);
        if (given > count) {
            // Counted wide: a count near the integer limit runs the chunk out.
            const int64_t rest = 4 * (int64_t(given) - count);
            fields.Skip(rest > INT32_MAX ? INT32_MAX : int32_t(rest));
        }
        int32_t ignored = 0;
        fields.Int(&ignored);
        fields.Int(&ignored);
        fields.Int(reinterpret_cast<int32_t*>(&effectKey[0]));
        fields.Int(reinterpret_cast<int32_t*>(&effectKey[1]));
        if (fields.IsShort())
            m_manager.Refuse(file, "a render pass chunk is shorter than its fields");
        keyA = m_manager.MapStateKeyA(effectKey[0], effectKey[1], vertexKind);
        keyB = m_manager.MapStateKeyB(effectKey[0], effectKey[1], vertexKind);
        keyC = m_manager.MapStateKeyC(effectKey[0], effectKey[1], vertexKind);
        file.exitChunk();
    }
    // Dropping the old array and count first makes Resize start from fresh stages and copy nothing
    // old. With a count of 0 the pointer stays null.
    delete[] stages;
    stages = nullptr;
    stageCount = 0;
    Resize(count);
    for (int32_t i = 0; i < count; ++i)
        stages[i].Load(m_manager, file, indices[i], tableCount, table);
}

bool RenderPass::Equals(const RenderPass& other) const
{
    // Testing the counts first keeps the loop below inside both arrays. The effect key itself is
    // not compared.
    if (stageCount != other.stageCount || keyA != other.keyA || keyB != other.keyB || keyC != other.keyC)
        return false;
    for (int32_t i = 0; i < stageCount; ++i)
        if (!(stages[i] == other.stages[i]))
            return false;
    return true;
}
