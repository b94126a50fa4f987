// Car paint: lit diffuse texture(s) and the eye vector reflected about the normal for the
// environment cube.
out vec2 vTex0;
#ifdef T1
out vec2 vTex1;
#endif
out vec3 vReflect;
out vec4 vColour;

void main()
{
    vec4 position = vec4(zelkPosition, 1.0);
    gl_Position = zelkClip(zelkMul(position, 0));
    vec3 world = zelkMul(position, 4).xyz;
    vec3 normal = normalize(zelkMul(vec4(zelkNormal, 0.0), 4).xyz);
    float light = max(dot(normal, vc[14].xyz), 0.0);
    vColour = zelkColor0 * vec4(vc[12].rgb + vc[13].rgb * light, vc[12].a);
    vReflect = reflect(normalize(world - vc[8].xyz), normal);
    vTex0 = zelkTexCoord0;
#ifdef T1
    vTex1 = zelkTexCoord1;
#endif
    zelkFog = zelkFogFactor(length(world - vc[8].xyz));
}
