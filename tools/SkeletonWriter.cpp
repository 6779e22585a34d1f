/*
 * Collects bones and serializes them as one form. Write sends each chunk through the private
 * Chunk, where omissions and replacements take effect, and Build wraps Write for a standalone
 * result.
 */
#include "tools/SkeletonWriter.h"

#include <cstring>

#include "tools/LittleEndian.h"

namespace Tools {

void SkeletonWriter::AddJoint(int16_t parent, float x, float y, float z, int32_t flags)
{
    Bone bone;
    bone.flags = flags;
    bone.parent = parent;
    bone.localTranslation[0] = x;
    bone.localTranslation[1] = y;
    bone.localTranslation[2] = z;
    float place[3] = {x, y, z};
    // Subtracting the parent's inverse bind adds its bind place: under a parent at y 1, a joint 2
    // above it gets 2 - (-1) = 3 and stores -3. The parent must be added first; otherwise the
    // joint is placed as a root, though its parent index is kept.
    if (parent >= 0 && size_t(parent) < m_bones.size()) {
        for (int k = 0; k < 3; ++k)
            place[k] -= m_bones[size_t(parent)].inverseBindTranslation[k];
    }
    for (int k = 0; k < 3; ++k)
        bone.inverseBindTranslation[k] = -place[k];
    m_bones.push_back(bone);
}

void SkeletonWriter::Chunk(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const
{
    // Omission wins over a replacement of the same tag.
    if (m_omitted.count(tag))
        return;
    auto replaced = m_replaced.find(tag);
    w.Chunk(tag, replaced != m_replaced.end() ? replaced->second : bytes);
}

void SkeletonWriter::Write(IffWriter& w) const
{
    w.BeginForm("SKEL");
    std::vector<uint8_t> bytes;
    PutI32(bytes, 0);
    Chunk(w, "TYPE", bytes);
    Chunk(w, "VERS", bytes);
    Chunk(w, "DATE", {'2', '0', '0', '2', 0});
    bytes.clear();
    // Counts the bones held, even when "BONE" is replaced.
    PutI32(bytes, int32_t(m_bones.size()));
    Chunk(w, "HDR", bytes);
    bytes.clear();
    for (const Bone& b : m_bones) {
        PutI32(bytes, b.flags);
        for (float v : b.inverseBindTranslation)
            PutF32(bytes, v);
        for (float v : b.localTranslation)
            PutF32(bytes, v);
        for (float v : b.inverseBindRotation)
            PutF32(bytes, v);
        PutI16(bytes, b.parent);
        for (int16_t v : b.extra)
            PutI16(bytes, v);
    }
    Chunk(w, "BONE", bytes);
    w.EndForm();
}

std::vector<uint8_t> SkeletonWriter::Build() const
{
    IffWriter w;
    Write(w);
    return w.Build();
}

} // namespace Tools
