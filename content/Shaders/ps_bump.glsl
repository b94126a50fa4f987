// The base texture lit per pixel by the normal map in the second texture.
in vec2 vTex0;
in vec3 vLight;
in vec4 vColour;

void main()
{
    vec3 normal = texture(s1, vTex0).xyz * 2.0 - 1.0;
    float light = max(dot(normalize(normal), normalize(vLight)), 0.0);
    vec4 base = texture(s0, vTex0) * vColour;
    zelkColor = zelkFinish(vec4(base.rgb * (pc[0].rgb + pc[1].rgb * light), base.a));
}
