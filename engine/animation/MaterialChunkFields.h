// The field lists of the material chunks, walked by the reader and the writer alike.
#pragma once

#include "engine/animation/ActorData.h"

#include <cstddef>
#include <cstdint>

// The colours, shine, opacity, refraction and the two flags every standard material holds.
template <class F, class Material> void MaterialColourFields(Material& m, F& f)
{
    f.Colour(m.ambient);
    f.Colour(m.diffuse);
    f.Colour(m.specular);
    f.Colour(m.emissive);
    f.Float(m.shine);
    f.Float(m.shineStrength);
    f.Float(m.opacity);
    f.Float(m.indexOfRefraction);
    f.Flag(m.doubleSided);
    f.Flag(m.wireframe);
}

// Versions 1 to 4 differ in the name's field (version 1's record ends in 22 bytes not read);
// version 5 has the name and the shader file behind the colours.
template <class F, class Material> void StandardMaterialFields(Material& m, int32_t version, F& f)
{
    static constexpr size_t kNameBytes[5] = {40, 40, 80, 256, 0};
    if (version != 5)
        f.Fixed(m.name, kNameBytes[version - 1]);
    MaterialColourFields(m, f);
    f.Pad(version == 1 ? 22 : 2);
    if (version == 5)
    {
        f.String(m.name);
        f.String(m.shaderFile);
    }
}

// A texture layer of the standard material numbered material; version 1 has no offsets,
// tilings or rotation.
template <class F, class Layer> void MaterialLayerFields(Layer& l, int32_t& material, int32_t version, F& f)
{
    if (version == 1 || version == 2)
        f.Fixed(l.texture, 40);
    else if (version == 3)
        f.Fixed(l.texture, 128);
    f.SignedByte(l.mapType);
    f.Pad(1);
    f.Short(material);
    f.Float(l.amount);
    if (version >= 2)
    {
        f.Float(l.uOffset);
        f.Float(l.vOffset);
        f.Float(l.uTiling);
        f.Float(l.vTiling);
        f.Float(l.rotation);
    }
    if (version == 4)
        f.String(l.texture);
}

// One group of an effect material's parameters: a count of 0 or below holds none.
template <class F, class List, class Value>
void FXParameterFields(List& list, int32_t count, size_t leastBytes, F& f, Value value)
{
    if (count <= 0 || !f.Fits(count, leastBytes))
        return;
    f.Resize(list, count);
    for (auto& parameter : list)
    {
        value(parameter);
        if (f.Failed())
            return;
    }
}

template <class F, class Material> void FXMaterialFields(Material& m, int32_t version, F& f)
{
    int32_t counts[4] = {
        static_cast<int32_t>(m.intParameters.size()), static_cast<int32_t>(m.floatParameters.size()),
        static_cast<int32_t>(m.colourParameters.size()), static_cast<int32_t>(m.bitmapParameters.size())};
    const bool first = version == 1;
    if (first)
    {
        f.Fixed(m.name, 40);
        f.Fixed(m.effectFile, 40);
    }
    for (int32_t& count : counts)
        f.Int(count);
    if (!first)
    {
        f.String(m.name);
        f.String(m.effectFile);
    }
    // Version 1 names each parameter in 40 bytes before its value, version 2 by a String after
    // it (a bitmap's name before its value, both Strings).
    FXParameterFields(m.intParameters, counts[0], first ? 44 : 8, f,
                      [&](auto& p)
                      {
                          if (first)
                              f.Fixed(p.name, 40);
                          f.Int(p.value);
                          if (!first)
                              f.String(p.name);
                      });
    FXParameterFields(m.floatParameters, counts[1], first ? 44 : 8, f,
                      [&](auto& p)
                      {
                          if (first)
                              f.Fixed(p.name, 40);
                          f.Float(p.value);
                          if (!first)
                              f.String(p.name);
                      });
    FXParameterFields(m.colourParameters, counts[2], first ? 56 : 20, f,
                      [&](auto& p)
                      {
                          if (first)
                              f.Fixed(p.name, 40);
                          f.Colour4(p.value);
                          if (!first)
                              f.String(p.name);
                      });
    FXParameterFields(m.bitmapParameters, counts[3], first ? 80 : 8, f,
                      [&](auto& p)
                      {
                          if (first)
                          {
                              f.Fixed(p.name, 40);
                              f.Fixed(p.value, 40);
                              return;
                          }
                          f.String(p.name);
                          f.String(p.value);
                      });
}
