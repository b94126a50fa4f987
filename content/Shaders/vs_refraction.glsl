// Wet glass: the screen position and a normal-bent offset for the scene texture behind it.
out vec4 vScreen;
out vec2 vTex0;
out vec2 vBend;
out vec4 vColour;

void main()
{
    vec4 position = vec4(zelkPosition, 1.0);
    vec4 clip = zelkMul(position, 0);
    gl_Position = zelkClip(clip);
    vec3 world = zelkMul(position, 4).xyz;
    vec3 normal = normalize(zelkMul(vec4(zelkNormal, 0.0), 4).xyz);
    vScreen = clip;
    vBend = normal.xy * 0.02;
    vTex0 = zelkTexCoord0;
    vColour = zelkColor0;
    zelkFog = zelkFogFactor(length(world - vc[8].xyz));
}
