/*
 * Sets the cull mode and one pass's stage states on the device, and creates the Direct3D 9 passes
 * that hold those stages.
 */
#include "Shared/System/Win32DX8/Render/Material_DX9.h"

#include "Engine/Win32DX9_States.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/RenderPass_DX9.h"

Material_DX9::Material_DX9(MaterialManager_DX9& manager, int32_t slotNumber)
    : Material(manager, slotNumber)
    , m_dx9(manager)
{
}

void Material_DX9::ApplyPass(int32_t pass, float, AnimationController*)
{
    if (Win32DX9_States* states = m_dx9.States())
        states->SetCullMode((flags & TwoSided) ? Win32DX9_States::kCullNone : Win32DX9_States::GetDefaultCullMode());
    // An index out of range or an empty pass slot leaves the previous stage states on the device.
    if (pass >= 0 && pass < kMaxPasses && passes[pass])
        passes[pass]->ApplyStages();
}

RenderPass* Material_DX9::CreatePass()
{
    return new RenderPass_DX9(m_dx9);
}
