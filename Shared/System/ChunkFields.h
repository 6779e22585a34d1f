#pragma once
// Field-by-field reading of the current chunk of a chunked file, checked
// against the bytes the chunk has left: a field that does not fit is not
// read (the caller keeps its default) and the chunk is marked short.
#include <cstdint>
#include <cstring>

#include "Engine/Core/Data/Iff.h"

class ChunkFields {
public:
    explicit ChunkFields(Iff& file)
        : m_file(file)
        , m_left(file.chunkLength() > 0 ? file.chunkLength() : 0)
    {
    }

    bool Int(int32_t* out)
    {
        if (m_left < 4) {
            m_short = true;
            return false;
        }
        m_file.readInts(out, 1);
        m_left -= 4;
        return true;
    }
    bool Float(float* out)
    {
        int32_t bits;
        if (!Int(&bits))
            return false;
        std::memcpy(out, &bits, sizeof bits);
        return true;
    }
    bool Bytes(void* out, int32_t count)
    {
        if (count < 0 || count > m_left) {
            m_short = true;
            return false;
        }
        m_file.readBytes(out, count);
        m_left -= count;
        return true;
    }
    bool Skip(int32_t count)
    {
        uint8_t sink[64];
        while (count > 0) {
            const int32_t n = count < int32_t(sizeof sink) ? count : int32_t(sizeof sink);
            if (!Bytes(sink, n))
                return false;
            count -= n;
        }
        return count == 0;
    }

    int32_t Left() const { return m_left; }
    // Some field did not fit.
    bool IsShort() const { return m_short; }

private:
    Iff& m_file;
    int32_t m_left;
    bool m_short = false;
};
