// A wet road's mirror: the vertex projected into the reflected track texture (c16-c19) and, with
// T1, into the reflected car texture (c20-c23) and its strip pair across the racing line
// (texture set 1); the mirror's strength in c11.w and the road's opacity in the material's alpha
// (c12.a).
out vec4 vTrack;
#ifdef T1
out vec4 vCars;
out vec2 vStrip;
#endif
out vec4 vColour;

void main()
{
    vec4 position = vec4(zelkPosition, 1.0);
    gl_Position = zelkClip(zelkMul(position, 0));
    vec3 world = zelkMul(position, 4).xyz;
    vTrack = zelkMul(position, 16);
#ifdef T1
    vCars = zelkMul(position, 20);
    vStrip = zelkTexCoord1;
#endif
    vColour = vec4(vc[11].www, clamp(vc[12].a * zelkColor0.a, 0.0, 1.0));
    zelkFog = zelkFogFactor(length(world - vc[8].xyz));
}
