// The scene texture (first stage) read at the bent screen position, tinted by the glass
// texture (second stage).
in vec4 vScreen;
in vec2 vTex0;
in vec2 vBend;
in vec4 vColour;

void main()
{
    vec2 screen = vScreen.xy / vScreen.w * vec2(0.5, -0.5) + 0.5 + vBend;
    vec4 glass = texture(s1, vTex0) * vColour;
    vec3 behind = texture(s0, screen).rgb;
    zelkColor = zelkFinish(vec4(mix(behind, glass.rgb, glass.a), 1.0));
}
