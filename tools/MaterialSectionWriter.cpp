/*
 * Collects textures, stages, passes and materials in separate lists and writes them as chunks into
 * an IffWriter. The lists refer to each other by index: a material names passes, a pass names
 * stages, and a stage names a texture. Items are therefore usually added from the texture upward,
 * using the index each Add call returns. Write changes nothing in the lists, and needs an output
 * with no chunk open, since beginning one inside another throws.
 */
#include "tools/MaterialSectionWriter.h"

#include <functional>

namespace Tools {

int32_t MaterialSectionWriter::AddTexture(const std::string& name)
{
    m_textures.push_back(name);
    return int32_t(m_textures.size()) - 1;
}

int32_t MaterialSectionWriter::AddStage(const Stage& stage)
{
    m_stages.push_back(stage);
    return int32_t(m_stages.size()) - 1;
}

int32_t MaterialSectionWriter::AddPass(const Pass& pass)
{
    m_passes.push_back(pass);
    return int32_t(m_passes.size()) - 1;
}

// Pushes to both lists so that a material and its name share one index, even when the name is
// empty.
int32_t MaterialSectionWriter::AddMaterial(const Material& material, const std::string& name)
{
    m_materials.push_back(material);
    m_names.push_back(name);
    return int32_t(m_materials.size()) - 1;
}

int32_t MaterialSectionWriter::AddTexturedMaterial(const std::string& texture, int32_t blendMode, uint32_t flags,
                                                   const std::string& name)
{
    Stage stage;
    // Builds from the bottom up, because each level stores the index of the one below.
    stage.texture = AddTexture(texture);
    Pass pass;
    pass.stages.push_back(AddStage(stage));
    Material material;
    material.blendMode = blendMode;
    material.flags = flags;
    material.passes.push_back(AddPass(pass));
    return AddMaterial(material, name);
}

namespace {

// Writes the chunk's fields, then cuts `cut` bytes off its end.
void CutChunk(IffWriter& out, const std::string& tag, size_t cut, const std::function<void(IffWriter&)>& fields)
{
    IffWriter scratch;
    scratch.BeginChunk("DATA");
    fields(scratch);
    scratch.EndChunk();
    std::vector<uint8_t> file = scratch.Build();
    // A scratch file with one entry and no marker has 4 + 24 = 28 bytes before its data.
    const size_t header = IffWriter::HeaderSize(1, false);
    std::vector<uint8_t> bytes(file.begin() + long(header), file.end());
    // A cut as long as the chunk or longer gives an empty chunk instead of wrapping the unsigned
    // subtraction.
    bytes.resize(bytes.size() > cut ? bytes.size() - cut : 0);
    out.Chunk(tag, bytes);
}

} // namespace

void MaterialSectionWriter::Write(IffWriter& out) const
{
    bool named = false;
    for (const std::string& name : m_names)
        named = named || !name.empty();
    // One named material is enough to write the names of all, unnamed ones with length 0, so that
    // positions still match material indices.
    if (m_writeNames && named) {
        out.BeginChunk("MNMS");
        out.I32(int32_t(m_names.size()));
        for (const std::string& name : m_names) {
            out.I32(int32_t(name.size()));
            out.Bytes(name.data(), name.size());
        }
        out.EndChunk();
    }
    // The name is the whole chunk, with no NUL or length field; the chunk's own length ends it.
    for (const std::string& texture : m_textures)
        out.Chunk("TXTR", std::vector<uint8_t>(texture.begin(), texture.end()));
    if (m_ambientVolume) {
        out.BeginChunk("LIVO");
        out.I32(int32_t(m_ambientVolume->size()));
        out.Bytes(m_ambientVolume->data(), m_ambientVolume->size());
        out.EndChunk();
    }
    for (const Material& m : m_materials)
        CutChunk(out, "MTRL", m.cut, [&](IffWriter& w) {
            w.U32(m.flags);
            w.F32(m.alphaScale);
            w.I32(m.blendMode);
            // A set count replaces only this number. With two passes and a count of 5, the chunk
            // says 5 but still lists two indices.
            w.I32(m.count.value_or(int32_t(m.passes.size())));
            for (int32_t p : m.passes)
                w.I32(p);
        });
    for (const Pass& p : m_passes)
        CutChunk(out, "RNST", p.cut, [&](IffWriter& w) {
            w.I32(p.count.value_or(int32_t(p.stages.size())));
            for (int32_t s : p.stages)
                w.I32(s);
            w.I32(0);
            w.I32(0);
            // The 64-bit key goes out low half first, so 0x0000000200000001 is written as 1, then
            // 2.
            w.U32(uint32_t(p.effectKey));
            w.U32(uint32_t(p.effectKey >> 32));
        });
    // Twenty 4-byte fields make 80 bytes, so a cut of 8 removes the amplitude and the offset. The
    // order here is the layout: moving a field also changes what a cut removes.
    for (const Stage& s : m_stages)
        CutChunk(out, "TXST", s.cut, [&](IffWriter& w) {
            w.I32(s.coordinateSet);
            w.I32(s.texture);
            w.I32(0);
            w.I32(0);
            w.F32(s.factor);
            w.I32(s.colourOp);
            w.I32(s.alphaOp);
            w.I32(s.addressU);
            w.I32(s.addressV);
            w.F32(s.scaleU);
            w.F32(s.scaleV);
            w.I32(s.animKind);
            w.I32(s.wave);
            w.I32(0);
            w.I32(0);
            w.F32(s.periodU);
            w.F32(s.periodV);
            w.I32(0);
            w.F32(s.amplitude);
            w.F32(s.offset);
        });
    for (uint64_t key : m_effects) {
        out.BeginChunk("VPSH");
        out.U32(uint32_t(key));
        out.U32(uint32_t(key >> 32));
        out.I32(0);
        out.I32(0);
        out.EndChunk();
    }
}

std::vector<uint8_t> MaterialSectionWriter::BuildFile() const
{
    IffWriter out;
    out.BeginForm("MESH");
    Write(out);
    out.EndForm();
    return out.Build();
}

} // namespace Tools
