#pragma once
// The Direct3D 9 material: a pass's cull mode (none for two-sided
// materials) and its stages' device states.
#include "Shared/System/Material.h"

class MaterialManager_DX9;

class Material_DX9 : public Material {
public:
    Material_DX9(MaterialManager_DX9& manager, int32_t slot);

    void ApplyPass(int32_t pass, float time, AnimationController* controller) override;
    RenderPass* CreatePass() override;

private:
    MaterialManager_DX9& m_dx9;
};
