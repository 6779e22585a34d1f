/*
 * Answers, by state type and value, whether a device state or primitive type is accepted, and how
 * many vertices a draw takes. The functions are pure and share nothing but the small helpers at
 * the top, so they can be called in any order. Each switch is an allow-list: a state without a
 * case falls to the default and is refused whatever its value.
 */
#include "Platform/Direct3D/StateRules.h"

namespace Platform {

namespace {

// Stricter than a BOOL test: 2 is refused, so D3DZB_USEW does not pass as a depth mode.
bool Flag(DWORD v)
{
    return v <= 1;
}

// Both ends are included, so a range relies on the enum's values between them being contiguous.
bool InRange(DWORD v, DWORD low, DWORD high)
{
    return v >= low && v <= high;
}

bool Operation(DWORD op)
{
    return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE ||
           op == D3DTOP_MODULATE2X || op == D3DTOP_SUBTRACT || op == D3DTOP_BLENDCURRENTALPHA;
}

// Compares the whole value, so an argument combined with a modifier such as D3DTA_COMPLEMENT is
// refused.
bool Argument(DWORD arg)
{
    return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT || arg == D3DTA_TEXTURE || arg == D3DTA_TFACTOR;
}

} // namespace

bool AcceptedRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_STENCILENABLE:
    case D3DRS_LIGHTING:
        return Flag(value);
    case D3DRS_FILLMODE:
        return InRange(value, D3DFILL_POINT, D3DFILL_SOLID);
    case D3DRS_CULLMODE:
        return InRange(value, D3DCULL_NONE, D3DCULL_CCW);
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return InRange(value, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT);
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
        return InRange(value, D3DCMP_NEVER, D3DCMP_ALWAYS);
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
        return InRange(value, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case D3DRS_ALPHAREF:
        return value <= 0xFF;
    case D3DRS_BLENDOP:
        return value == D3DBLENDOP_ADD;
    case D3DRS_WRAP0:
        return value == 0;
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_AMBIENT:
        return true;
    default:
        return false;
    }
}

bool AcceptedStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // An accepted stage is thereby also a valid row of the device's per-stage arrays.
    if (stage >= kD3DStageCount)
        return false;
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        // Past the blended stages only the end of the chain.
        return Operation(value) && (stage < kBlendStages || value == D3DTOP_DISABLE);
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
        return Argument(value);
    case D3DTSS_TEXCOORDINDEX:
        // The bound also refuses the D3DTSS_TCI_ generation flags, which sit in the upper 16 bits.
        return value < kD3DStageCount;
    case D3DTSS_TEXTURETRANSFORMFLAGS:
        return value == D3DTTFF_DISABLE;
    default:
        return false;
    }
}

bool AcceptedSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kD3DStageCount)
        return false;
    switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
        return InRange(value, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
        // D3DTEXF_NONE is refused here but accepted for the mip filter, where it turns mipmapping
        // off.
        return InRange(value, D3DTEXF_POINT, D3DTEXF_ANISOTROPIC);
    case D3DSAMP_MIPFILTER:
        return InRange(value, D3DTEXF_NONE, D3DTEXF_LINEAR);
    case D3DSAMP_MIPMAPLODBIAS:
    case D3DSAMP_MAXMIPLEVEL:
        // The bias is a float's bits carried in a DWORD, so an integer range would not fit it.
        return true;
    case D3DSAMP_MAXANISOTROPY:
        return InRange(value, 1, 16);
    default:
        return false;
    }
}

bool AcceptedPrimitive(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_LINELIST || type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP;
}

UINT PrimitiveVertices(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
        // A strip shares vertices: 4 triangles take 6. Zero is handled apart, or an empty strip
        // would ask for 2.
        return primitives ? primitives + 2 : 0;
    default:
        return 0;
    }
}

} // namespace Platform
