// The first texture modulated by the lit colour; with T1 the second texture over it.
in vec2 vTex0;
#ifdef T1
in vec2 vTex1;
#endif
in vec4 vColour;

void main()
{
    vec4 colour = texture(s0, vTex0) * vColour;
#ifdef T1
    colour.rgb *= texture(s1, vTex1).rgb;
#endif
    zelkColor = zelkFinish(colour);
}
