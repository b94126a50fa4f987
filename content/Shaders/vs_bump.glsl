// Bump-mapped geometry: the light direction (c14) into the surface's tangent space.
out vec2 vTex0;
out vec3 vLight;
out vec4 vColour;

void main()
{
    vec4 position = vec4(zelkPosition, 1.0);
    gl_Position = zelkClip(zelkMul(position, 0));
    vec3 world = zelkMul(position, 4).xyz;
    vec3 normal = normalize(zelkMul(vec4(zelkNormal, 0.0), 4).xyz);
    vec3 tangent = normalize(zelkMul(vec4(zelkTangent, 0.0), 4).xyz);
    vec3 binormal = normalize(zelkMul(vec4(zelkBinormal, 0.0), 4).xyz);
    vLight = vec3(dot(vc[14].xyz, tangent), dot(vc[14].xyz, binormal), dot(vc[14].xyz, normal));
    vColour = zelkColor0;
    vTex0 = zelkTexCoord0;
    zelkFog = zelkFogFactor(length(world - vc[8].xyz));
    // For the fixed-function pixel stages of level 0: the base and the bump map share a set.
    zelkDiffuseOut = vColour;
    zelkSpecularOut = vec4(0.0);
    zelkTextureOut[0] = zelkTexCoord0;
    zelkTextureOut[1] = zelkTexCoord0;
    zelkTextureOut[2] = zelkTexCoord0;
    zelkTextureOut[3] = zelkTexCoord0;
}
