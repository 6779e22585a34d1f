// The effect of keys without a row of their own: the first texture times the
// vertex colour.
float4x4 gWorldViewProjection;
float4x4 gObjWorld;
float4x4 gNormalTransform;
float4 gUVMod = {0, 0, 1, 1};
float gAlphaModifier = 1;
sampler2D gDiffuse : register(s0);

struct VertexIn
{
    float3 position : POSITION;
    float3 normal : NORMAL;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

struct VertexOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

struct PixelIn
{
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

VertexOut MainVS(VertexIn v)
{
    VertexOut o;
    o.position = mul(float4(v.position, 1), gWorldViewProjection);
    o.colour = v.colour;
    o.uv = v.uv * gUVMod.zw + gUVMod.xy;
    return o;
}

float4 MainPS(PixelIn i) : COLOR0
{
    float4 c = tex2D(gDiffuse, i.uv) * i.colour;
    c.a *= gAlphaModifier;
    return c;
}

technique Teq_Opaque
{
    pass P0
    {
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        ZWriteEnable = true;
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}

// Texels below half alpha are cut; the rest is drawn opaque.
technique Teq_PunchThru
{
    pass P0
    {
        AlphaBlendEnable = false;
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = 128;
        ZWriteEnable = true;
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}

technique Teq_Transparent
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
        ZWriteEnable = false;
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}

