/*
 * Builds perspective projections and the colour terms of lighting. The projections write a whole
 * matrix that maps depth to 0..1 after the division by w. The colour terms read set 1 of a light
 * for its ambient part and set 2 for its direct part, combine them with the scene's ambient or the
 * material's channels, and write to the caller's array. A missing scene, light or material is
 * replaced by a fixed value, so null is accepted for each of them.
 */
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkScene.h"

#include <algorithm>
#include <cmath>

void zelkMath::PerspectiveFov(zelkMatrix& out, float fovY, float aspect, float zNear, float zFar)
{
    // An angle of 90 degrees gives 1 / tan(45) = 1, and an aspect of 2 then gives an x scale of
    // 0.5. aspect must not be 0.
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // After division by w, which is the view depth, zNear lands on 0 and zFar on 1. The two must
    // differ or this divides by zero.
    const float depth = zFar / (zFar - zNear);
    out = zelkMatrix{{{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -zNear * depth, 0}}};
}

void zelkMath::PerspectiveOffCentre(zelkMatrix& out, float left, float right, float bottom, float top,
                                    float zNear, float zFar)
{
    const float depth = zFar / (zFar - zNear);
    // Edges of equal size on both sides make the x and y terms of row 2 vanish. With left -1,
    // right 3 and zNear 1, the x scale is 0.5 and the offset -0.5, so at the near plane x = 3 maps
    // to 1 and x = -1 to -1.
    out = zelkMatrix{{{2.0f * zNear / (right - left), 0, 0, 0},
                      {0, 2.0f * zNear / (top - bottom), 0, 0},
                      {(left + right) / (left - right), (top + bottom) / (bottom - top), depth, 1},
                      {0, 0, -zNear * depth, 0}}};
}

void zelkMath::ComputeShadowColor(const zelkScene* scene, const zelkLight* light, float out[4])
{
    // The scene's ambient wins over the light's; this grey remains when both are missing.
    Vector3 ambient{0.5f, 0.5f, 0.5f};
    if (scene != nullptr)
        ambient = scene->GetAmbient();
    else if (light != nullptr)
        ambient = light->GetColorSet(1) * light->GetIntensity(1);
    const Vector3 colour =
        light != nullptr ? light->GetColorSet(2) * light->GetIntensity(2) : Vector3{1, 1, 1};
    const float s = scene != nullptr ? scene->GetLightScaleB() : 1.0f;
    const float k = scene != nullptr ? scene->GetLightScaleA() : 1.0f;
    const float a[3] = {ambient.x, ambient.y, ambient.z};
    const float c[3] = {colour.x, colour.y, colour.z};
    // The more direct light exceeds the ambient, the darker the result. With no scene and no light
    // each channel is 1 - (1 - 0.5) = 0.5. Nothing is clamped here.
    for (int32_t i = 0; i < 3; ++i)
        out[i] = 1.0f - (c[i] - a[i] * s) * k;
    // The brightness of the colour; the weights add up to 1, so a grey keeps its value.
    out[3] = 0.3f * out[0] + 0.59f * out[1] + 0.11f * out[2];
}

void zelkMath::ComputeAmbientTerm(const zelkScene* scene, const zelkLight* light,
                                  const zelkMaterial* material, float out[4])
{
    const float i1 = light != nullptr ? light->GetIntensity(1) : 1.0f;
    const float i2 = light != nullptr ? light->GetIntensity(2) : 1.0f;
    Vector3 ambient{1.0f, 1.0f, 1.0f};
    if (scene != nullptr)
        ambient = scene->GetAmbient();
    else if (light != nullptr)
        ambient = light->GetColorSet(1) * i1;
    const float a[3] = {ambient.x, ambient.y, ambient.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Without a material the ambient passes through unscaled and nothing is emitted.
        float m = 1.0f;
        float e = 0.0f;
        if (material != nullptr)
        {
            m = material->mAmbient.Channel(i) *
                ((material->mFlags & ZELK_MATERIAL_SCALE_AMBIENT) != 0 ? i2 : 1.0f);
            e = material->mEmissive.Channel(i) *
                ((material->mFlags & ZELK_MATERIAL_SCALE_EMISSIVE) != 0 ? i2 : 1.0f);
        }
        // Only the upper end is limited: a product of 0.5 plus an emissive of 0.75 is stored as 1.
        out[i] = std::min(1.0f, m * a[i] * i1 + e);
    }
    // The material's opacity travels in this term, as the alpha of its diffuse colour.
    out[3] = material != nullptr ? material->mDiffuse.a : 1.0f;
}

void zelkMath::ComputeDiffuseTerm(const zelkLight* light, const zelkMaterial* material, float out[4])
{
    const float k = light != nullptr ? light->GetIntensity(2) : 1.0f;
    const Vector3 colour = light != nullptr ? light->GetColorSet(2) * k : Vector3{1, 1, 1};
    const float c[3] = {colour.x, colour.y, colour.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Without a material the term is black, unlike the ambient term, which then uses 1.
        float m = 0.0f;
        if (material != nullptr)
            m = material->mDiffuse.Channel(i) * ((material->mFlags & ZELK_MATERIAL_SCALE_DIFFUSE) != 0 ? k : 1.0f);
        out[i] = m * c[i] * k;
    }
    // Alpha stays 0 here because ComputeAmbientTerm already supplies the material's.
    out[3] = 0.0f;
}

void zelkMath::ComputeSpecularTerm(const zelkLight* light, const zelkMaterial* material, float out[3])
{
    const float k = light != nullptr ? light->GetIntensity(2) : 1.0f;
    const Vector3 colour = light != nullptr ? light->GetColorSet(2) * k : Vector3{1, 1, 1};
    const float c[3] = {colour.x, colour.y, colour.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        // A missing material gives no highlight. out has three elements, so no alpha may be
        // written.
        float m = 0.0f;
        if (material != nullptr)
            m = material->mSpecular.Channel(i) *
                ((material->mFlags & ZELK_MATERIAL_SCALE_SPECULAR) != 0 ? k : 1.0f);
        out[i] = c[i] * m;
    }
}
