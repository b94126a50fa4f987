// The reflected views seen through the wet road, by the mirror's strength, added onto the road
// by its opacity. With T1 the cars' reflection lies over the track's where a car was drawn, and
// the mirror fades towards the racing line (the strip's v is 0 on the line, 1 at the edge),
// where the road dries first.
in vec4 vTrack;
#ifdef T1
in vec4 vCars;
in vec2 vStrip;
#endif
in vec4 vColour;

void main()
{
    vec3 mirrored = textureProj(s0, vTrack).rgb;
#ifdef T1
    vec4 cars = textureProj(s1, vCars);
    float drawn = step(0.004, max(cars.r, max(cars.g, cars.b)));
    mirrored = mix(mirrored, cars.rgb, drawn);
    float strength = mix(vColour.r, 0.45, clamp(abs(vStrip.y), 0.0, 1.0));
#else
    float strength = vColour.r;
#endif
    // Added light fades into the fog to nothing, not to the fog's colour.
    float clear = zelkFogEnable != 0 ? clamp(zelkFog, 0.0, 1.0) : 1.0;
    zelkColor = vec4(mirrored * strength * clear, vColour.a);
}
