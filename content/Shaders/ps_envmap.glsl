// The diffuse texture(s) with the environment cube of the last stage blended in by the
// material's cube blend (c4.w).
in vec2 vTex0;
#ifdef T1
in vec2 vTex1;
#endif
in vec3 vReflect;
in vec4 vColour;

void main()
{
    vec4 colour = texture(s0, vTex0) * vColour;
#ifdef T1
    colour.rgb *= texture(s1, vTex1).rgb;
    vec3 environment = texture(sc2, vReflect).rgb;
#else
    vec3 environment = texture(sc1, vReflect).rgb;
#endif
    colour.rgb = mix(colour.rgb, environment, pc[4].w);
    zelkColor = zelkFinish(colour);
}
