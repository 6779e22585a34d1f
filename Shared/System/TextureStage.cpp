/*
 * Fills one texture stage from its chunk in a material file and compares stages. Load reads the
 * fields in file order, packs the small ones into the stage word, then turns the file's texture
 * index into a manager slot and takes a reference on it. The chunk entered by SeekNthChunk is left
 * again by exitChunk at the end.
 */
#include "Shared/System/TextureStage.h"

#include "Engine/Core/Data/Iff.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/MaterialManager.h"

void TextureStage::Load(MaterialManager& manager, Iff& file, int32_t index, int32_t tableCount, const int32_t* table)
{
    if (index == -1)
        return;
    // Set before the chunk is sought, so the word keeps the index even when no such chunk is
    // found.
    word = (word & ~0x0F000000u) | ((uint32_t(index) & 0xF) << 24);
    int32_t textureIndex = -1;
    if (!MaterialManager::SeekNthChunk(file, "TXST", index))
        return;
    ChunkFields fields(file);
    int32_t set = 0, ignored = 0, colourOp = 0, alphaOp = 0, addressU = 0, addressV = 0;
    fields.Int(&set);
    fields.Int(&textureIndex);
    fields.Int(&ignored);
    fields.Int(&ignored);
    fields.Float(&factor);
    fields.Int(&colourOp);
    fields.Int(&alphaOp);
    fields.Int(&addressU);
    fields.Int(&addressV);
    fields.Float(&scaleU);
    fields.Float(&scaleV);
    animation.Read(fields);
    if (fields.IsShort())
        manager.Refuse(file, "a texture stage chunk is shorter than its fields");
    // Bits 16 to 27 carry over: the chunk index set above and the middle bits of the default word.
    // Index 2, set 1 and colour operation 4 with zeros elsewhere give 0x12220004.
    word = (uint32_t(colourOp) & 0x3F) | ((uint32_t(alphaOp) & 0x3) << 6) | ((uint32_t(addressU) & 0xF) << 8) |
           ((uint32_t(addressV) & 0xF) << 12) | (word & 0x0FFF0000u) | ((uint32_t(set) & 0xF) << 28);
    int32_t slot = -1;
    if (textureIndex != -1) {
        if (table && textureIndex >= 0 && textureIndex < tableCount) {
            slot = table[textureIndex];
            if (slot == -1)
                slot = manager.GetDefaultTexture();
        } else if (textureIndex >= 0 && textureIndex < MaterialManager::kTextureSlots &&
                   manager.GetTexture(textureIndex)) {
            // Indices past the file's table name a slot directly, but only
            // one that holds a texture.
            slot = textureIndex;
        } else {
            manager.Refuse(file, "a texture stage names no texture of the table or slot");
        }
    }
    texture = slot;
    if (texture >= 0)
        manager.AddTextureRef(texture);
    file.exitChunk();
}

bool TextureStage::operator==(const TextureStage& other) const
{
    // The word includes the chunk index, so equal settings read from chunks 0 and 1 still compare
    // unequal.
    return texture == other.texture && word == other.word && factor == other.factor && scaleU == other.scaleU &&
           scaleV == other.scaleV && animation == other.animation;
}
