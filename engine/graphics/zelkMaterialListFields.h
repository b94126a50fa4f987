// The material list of a mesh file as one list of fields, in their stored order, that the
// writer and the reader both walk, so they cannot disagree on the layout. A list is an int32
// count of materials, each one the material fields, an int32 stage count and that many stage
// records. Version 2.02 stores shader names in 4 bytes and one word more after the block.
//
// A visitor offers Text (char[64] field, stored size), Word (uint32), Int, Float, Bytes
// (uint8_t array, size), Pad (size), Sequence (the stage) and FrameRate (the stage's period,
// stored as frames per second).
#pragma once

#include "engine/graphics/zelkMaterial.h"

constexpr int32_t ZELK_OLD_SHADER_NAME_SIZE = 4;
constexpr int32_t ZELK_STAGE_SKIPPED_SIZE = 64;

template <class Material, class Visitor> void ZelkVisitMaterialFields(Material& m, Visitor& v, bool oldFormat)
{
    v.Text(m.mName, ZELK_MATERIAL_NAME_SIZE);
    v.Word(m.mFlags);
    for (auto* colour : {&m.mAmbient, &m.mDiffuse, &m.mSpecular, &m.mEmissive})
    {
        v.Float(colour->r);
        v.Float(colour->g);
        v.Float(colour->b);
        v.Float(colour->a);
    }
    v.Int(m.mSrcBlend);
    v.Int(m.mDstBlend);
    v.Float(m.mSpecularPower);
    for (auto& level : m.mLevels)
    {
        v.Int(level.firstStage);
        v.Int(level.stageCount);
        v.Text(level.shaderName, oldFormat ? ZELK_OLD_SHADER_NAME_SIZE : ZELK_MATERIAL_NAME_SIZE);
        v.Bytes(&level.settings[0][0], sizeof level.settings);
    }
    v.Bytes(m.mBlock, sizeof m.mBlock);
    if (oldFormat)
        v.Pad(4);
}

template <class Stage, class Visitor> void ZelkVisitStageFields(Stage& s, Visitor& v)
{
    v.Text(s.mName, ZELK_STAGE_NAME_SIZE);
    v.Word(s.mFlags);
    v.Int(s.mMipLevels);
    v.Int(s.mFrameCount);
    if (s.mFrameCount > 1)
        v.Sequence(s);
    if (s.mFrameCount > 1 || (s.mFlags & ZELK_STAGE_VIDEO) != 0)
    {
        v.Int(s.mAnimType);
        v.FrameRate(s.mFramePeriod);
    }
    v.Int(s.mStageType);
    v.Int(s.mStageOp);
    v.Float(s.mFactor);
    v.Word(s.mReserved[0]);
    v.Word(s.mReserved[1]);
    v.Word(s.mColorKey);
    v.Int(s.mAlphaRef);
    v.Word(s.mFileWord);
    v.Pad(ZELK_STAGE_SKIPPED_SIZE);
}
