/*
 * Builds the five frame tables together on the first request and hands out pointers into them,
 * which stay valid for the rest of the program.
 */
#include "Shared/Particle/Definitions/FrameGrid.h"

namespace {

struct FrameTables {
    FrameRect side1[1];
    FrameRect side2[4];
    FrameRect side4[16];
    FrameRect side8[64];
    FrameRect side16[256];

    FrameTables()
    {
        Fill(side1, 1);
        Fill(side2, 2);
        Fill(side4, 4);
        Fill(side8, 8);
        Fill(side16, 16);
    }

    static void Fill(FrameRect* table, int32_t side)
    {
        const float step = 1.0f / float(side);
        for (int32_t k = 0; k < side * side; ++k) {
            // The column is k % side and the row k / side: with side 4, frame 6 gives {0.5, 0.25,
            // 0.75, 0.5}.
            const float u = float(k % side) / float(side);
            const float v = float(k / side) / float(side);
            table[k] = { u, v, u + step, v + step };
        }
    }
};

const FrameTables& Tables()
{
    // Built on the first call, so start-up code elsewhere may ask for a table at any time.
    static const FrameTables tables;
    return tables;
}

} // namespace

const FrameRect* GetFrameTable(int32_t side)
{
    switch (side) {
    case 1:
        return Tables().side1;
    case 2:
        return Tables().side2;
    case 4:
        return Tables().side4;
    case 8:
        return Tables().side8;
    case 16:
        return Tables().side16;
    default:
        return nullptr;
    }
}
