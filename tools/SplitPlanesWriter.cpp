/*
 * Encodes splitting planes and wraps them in a form. Add encodes a plane at once, so later changes
 * to the caller's plane have no effect; Write then emits the stored chunks in the order they were
 * added.
 */
#include "tools/SplitPlanesWriter.h"

#include <cstring>

#include "Engine/Core/Runtime/ByteOrder.h"

namespace Tools {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    StoreU32LE(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

std::vector<uint8_t> SplitPlanesWriter::PlanChunk(const Plane& plane)
{
    std::vector<uint8_t> out;
    // The length counts the terminating zero, so "ab" gives 3. An override changes only this
    // number: the name is still written whole.
    PutU32(out, uint32_t(plane.nameLength ? *plane.nameLength : int32_t(plane.name.size() + 1)));
    out.insert(out.end(), plane.name.begin(), plane.name.end());
    out.push_back(0);
    for (float c : plane.coefficients) {
        uint32_t bits;
        std::memcpy(&bits, &c, 4);
        PutU32(out, bits);
    }
    // Both counts come before both lists, and overriding them leaves the lists at their true
    // lengths.
    PutU32(out, uint32_t(plane.firstCount ? *plane.firstCount : int32_t(plane.first.size())));
    PutU32(out, uint32_t(plane.secondCount ? *plane.secondCount : int32_t(plane.second.size())));
    for (uint32_t v : plane.first)
        PutU32(out, v);
    for (uint32_t v : plane.second)
        PutU32(out, v);
    return out;
}

void SplitPlanesWriter::Write(IffWriter& w) const
{
    w.BeginForm("SPLN");
    w.BeginChunk("INFO");
    w.I32(m_unused);
    // Unless set, the count includes raw chunks.
    w.I32(m_count ? *m_count : int32_t(m_chunks.size()));
    w.EndChunk();
    for (const auto& chunk : m_chunks)
        w.Chunk("PLAN", chunk);
    w.EndForm();
}

std::vector<uint8_t> SplitPlanesWriter::BuildFile() const
{
    IffWriter w;
    w.BeginForm("FILE");
    Write(w);
    w.EndForm();
    return w.Build();
}

} // namespace Tools
