/*
 * Serialises one ambient volume into a chunked buffer: a header with kind, bounds and grid size,
 * the ambient floats when given, then either a recursive octree (kind 3) or one flat sample block
 * sized by ExpectedBytes when no samples are supplied.
 */
#include "tools/AmbientVolumeWriter.h"

#include "tools/IffWriter.h"

namespace Tools {

size_t AmbientVolumeWriter::ExpectedBytes() const
{
    const int64_t count = int64_t(n[0]) * n[1] * n[2];
    if (count <= 0)
        return 0;
    // Kind 2 packs two cells per byte and other kinds use four bytes per cell: 4 x 4 x 4 cells
    // give 32 or 256.
    return size_t(kind == 2 ? count / 2 : count * 4);
}

namespace {

void WriteNode(IffWriter& out, const AmbientVolumeWriter::OctreeNode& node)
{
    out.BeginForm("LVNO");
    out.Chunk("LHVO", node.block);
    for (const AmbientVolumeWriter::OctreeNode& child : node.children)
        WriteNode(out, child);
    out.EndForm();
}

} // namespace

std::vector<uint8_t> AmbientVolumeWriter::Build() const
{
    IffWriter out;
    out.BeginForm("FILE");
    out.BeginChunk("HEAD");
    out.I32(kind);
    for (float v : minimum)
        out.F32(v);
    for (float v : maximum)
        out.F32(v);
    for (int32_t v : n)
        out.I32(v);
    out.EndChunk();
    if (ambient) {
        out.BeginChunk("AMBI");
        for (float v : *ambient)
            out.F32(v);
        out.EndChunk();
    }
    if (kind == 3) {
        if (octree)
            WriteNode(out, *octree);
    } else {
        out.Chunk("BHVO", samples ? *samples : std::vector<uint8_t>(ExpectedBytes(), fill));
    }
    out.EndForm();
    return out.Build();
}

} // namespace Tools
