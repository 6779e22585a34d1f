/*
 * Writes one animated texture as a single chunk inside two nested forms, with strings stored as a
 * length followed by their characters and no terminator.
 */
#include "tools/AnimatedTextureWriter.h"

#include "tools/IffWriter.h"

namespace Tools {

std::vector<uint8_t> AnimatedTextureWriter::Build() const
{
    IffWriter out;
    out.BeginForm("FILE");
    out.BeginForm("MTRL");
    if (!omitChunk) {
        out.BeginChunk("ATXT");
        out.F32(rate);
        out.I32(playMode);
        // An explicit count can disagree with the frames that follow, which lets tests build
        // malformed files.
        out.I32(count.value_or(int32_t(frames.size())));
        out.I32(int32_t(name.size()));
        out.Bytes(name.data(), name.size());
        for (const std::string& frame : frames) {
            out.I32(int32_t(frame.size()));
            out.Bytes(frame.data(), frame.size());
        }
        out.EndChunk();
    }
    out.EndForm();
    out.EndForm();
    return out.Build();
}

} // namespace Tools
