/*
 * Tells which cross-sections can be drawn and unpacks the packed colours into float channels,
 * ready for blending.
 */
#include "Shared/Particle/Swoosh/SwooshDefinition.h"

SwooshDefinition::SwooshDefinition()
    : textureName("num.tga")
{
}

bool SwooshDefinition::HasDrawableShape() const
{
    if (shape == 0)
        return verts >= 3 && verts <= 7;
    if (shape == 1)
        return verts == 2 || verts == 4 || verts == 6 || verts == 8;
    return false;
}

void SwooshDefinition::SplitColours()
{
    for (int i = 0; i < kColours; ++i)
        for (int byte = 0; byte < 4; ++byte) {
            // Byte 0 is the lowest: 0x80FF4020 gives 32, 64, 255, 128.
            startChannels[i][byte] = float((sideColourStart[i] >> (8 * byte)) & 0xFF);
            endChannels[i][byte] = float((sideColourEnd[i] >> (8 * byte)) & 0xFF);
        }
}
