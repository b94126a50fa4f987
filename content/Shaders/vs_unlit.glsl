// Unlit geometry in its own colours: the texture by the vertex colour, with the material's
// alpha (c12.a) for blending. Fogged by distance; with SKY (the sky's domes, sun and moon, which
// stand round the camera) hazed by the fog's colour only near the horizon, by the height of
// the direction looked in.
out vec2 vTex0;
out vec4 vColour;

void main()
{
    vec4 position = vec4(zelkPosition, 1.0);
    gl_Position = zelkClip(zelkMul(position, 0));
    vec3 world = zelkMul(position, 4).xyz;
    vColour = vec4(zelkColor0.rgb, zelkColor0.a * vc[12].a);
    vTex0 = zelkTexCoord0;
#ifdef SKY
    vec3 look = normalize(world - vc[8].xyz);
    zelkFog = clamp((look.y + 0.01) * 7.0, 0.0, 1.0);
#else
    zelkFog = zelkFogFactor(length(world - vc[8].xyz));
#endif
}
