// Lit, textured geometry: one texture set (two with T1), the material's lighting block
// (c12 ambient with the material's alpha, c13 diffuse, c14 the light direction) and linear fog.
out vec2 vTex0;
#ifdef T1
out vec2 vTex1;
#endif
out vec4 vColour;

void main()
{
    vec4 position = vec4(zelkPosition, 1.0);
    gl_Position = zelkClip(zelkMul(position, 0));
    vec3 world = zelkMul(position, 4).xyz;
    vec3 normal = normalize(zelkMul(vec4(zelkNormal, 0.0), 4).xyz);
    float light = max(dot(normal, vc[14].xyz), 0.0);
    vColour = zelkColor0 * vec4(vc[12].rgb + vc[13].rgb * light, vc[12].a);
    vTex0 = zelkTexCoord0;
#ifdef T1
    vTex1 = zelkTexCoord1;
#endif
    zelkFog = zelkFogFactor(length(world - vc[8].xyz));
    // For the fixed-function pixel stages of level 0.
    zelkDiffuseOut = vColour;
    zelkSpecularOut = vec4(0.0);
    zelkTextureOut[0] = zelkTexCoord0;
    zelkTextureOut[1] = zelkTexCoord1;
    zelkTextureOut[2] = zelkTexCoord2;
    zelkTextureOut[3] = zelkTexCoord3;
}
