/*
 * Copies a label into the target's fixed-size name and terminates it.
 */
#include "Shared/World/Simulation/Cameras/BlendTarget.h"

void BlendTarget::SetName(const char* label)
{
    if (!label)
        label = "UnSpec.";
    int32_t i = 0;
    for (; i < kNameSize - 1 && label[i]; ++i)
        name[i] = label[i];
    name[i] = '\0';
}
