#pragma once
// Writes the material section of a mesh file: "MNMS" names, "TXTR" texture
// names, the "LIVO" ambient volume name, "MTRL" materials, "RNST" passes,
// "TXST" stages and "VPSH" effect keys, as children of the form the caller
// has open. Fields are written as given, so counts and indices may lie.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/IffWriter.h"

namespace Tools {

class MaterialSectionWriter {
public:
    struct Stage {
        int32_t coordinateSet = 0;
        int32_t texture = -1;
        float factor = 1.0f;
        int32_t colourOp = 1;
        int32_t alphaOp = 1;
        int32_t addressU = 0;
        int32_t addressV = 0;
        float scaleU = 1.0f;
        float scaleV = 1.0f;
        // Texture animation block.
        int32_t animKind = 2;
        int32_t wave = 0;
        float periodU = 0.0f;
        float periodV = 0.0f;
        float amplitude = 1.0f;
        float offset = 0.0f;
        // Bytes cut from the end of the chunk (for short chunks).
        size_t cut = 0;
    };
    struct Pass {
        std::vector<int32_t> stages;
        uint64_t effectKey = 0;
        // Written as the stage count when set.
        std::optional<int32_t> count;
        size_t cut = 0;
    };
    struct Material {
        uint32_t flags = 0;
        float alphaScale = 1.0f;
        int32_t blendMode = 0;
        std::vector<int32_t> passes;
        std::optional<int32_t> count;
        size_t cut = 0;
    };

    // Returns the index of what was added.
    int32_t AddTexture(const std::string& name);
    int32_t AddStage(const Stage& stage);
    int32_t AddPass(const Pass& pass);
    int32_t AddMaterial(const Material& material, const std::string& name = "");
    void AddEffect(uint64_t key) { m_effects.push_back(key); }
    void SetAmbientVolume(const std::string& name) { m_ambientVolume = name; }
    // Writes "MNMS" (only when some material has a name).
    void SetWriteNames(bool names) { m_writeNames = names; }

    // One material with one pass and one stage on a new texture.
    int32_t AddTexturedMaterial(const std::string& texture, int32_t blendMode = 0, uint32_t flags = 0,
                                const std::string& name = "");

    void Write(IffWriter& out) const;
    // A whole mesh-like file: form "MESH" holding the section.
    std::vector<uint8_t> BuildFile() const;

private:
    std::vector<std::string> m_textures;
    std::vector<Stage> m_stages;
    std::vector<Pass> m_passes;
    std::vector<Material> m_materials;
    std::vector<std::string> m_names;
    std::vector<uint64_t> m_effects;
    std::optional<std::string> m_ambientVolume;
    bool m_writeNames = true;
};

} // namespace Tools
