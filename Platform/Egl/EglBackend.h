#pragma once
// The headless shell (manual clock, no window, scripted input) whose
// Direct3D draws for real: GlDevice on an EGL surfaceless context.
#include "Platform/Headless/HeadlessBackend.h"

namespace Platform {

class EglBackend : public HeadlessBackend {
public:
    const char* Name() const override { return "egl"; }
    IDirect3D9* CreateDirect3D(UINT sdkVersion) override;
};

// A GL device on its own surfaceless context, outside any backend (tests);
// null with the reason in `error` when none can be made.
class GlDevice;
GlDevice* CreateSurfacelessDevice(const D3DPRESENT_PARAMETERS& parameters, std::string* error);

} // namespace Platform
