/*
 * Works out one normal for each face group of the cue and loads the textures of its materials.
 * SceneLoadCueModel does the normals first, then drops any older texture set and loads the one for
 * the current renderer kind, leaving the handles in the materials that SceneCue shares with the
 * drawing.
 */
#include "render/cue_model.h"

#include "app/shell.h"
#include "render/cue_mesh.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"

CueModelState CueModel;

namespace {

// normalise((P0 - P1) x (P2 - P1)) over the first three vertices of the group's first polygon.
void GroupNormals() {
  if (SceneCue.builtIn[0].count == 0) SceneSetTexCoords();
  const auto& model = SceneCueModel();
  for (int g = 0; g < kCueGroups; ++g) {
    const CuePolygon& p = SceneCue.builtIn[g < 6 ? 4 * g : 24 + (g - 6)];
    const Vec3 &p0 = model[p.refs[0].index], &p1 = model[p.refs[1].index], &p2 = model[p.refs[2].index];
    Vec3 n;
    // For the butt cap the edges are (-0.5, 0, 0) and (0.25, 0.433, 0), whose product points to
    // -z, into the cue.
    VecCross(VecSub(p0, p1), VecSub(p2, p1), n);
    VecNormalize(n);
    SceneCue.modelNormals[g] = n;
  }
  SceneCue.normals = SceneCue.modelNormals;
}

}  // namespace

int32_t SceneLoadCueModel() {
  GroupNormals();
  const bool hw = DrvFlags.direct3DScene != 0;
  const auto path = AppInstallDir / (hw ? kCueTexturesD3D : kCueTexturesSoftware);
  // Comes before the file test, so both early returns leave the set and the handles at 0.
  SceneCueUnloadTextures();
  if (!AppFileExists(path)) return 0;
  uint32_t set = 0;
  if (const int32_t r = RndLoadTextures(&set, path.c_str())) return r;
  CueModel.textureSet = set;
  SceneMaterial* m = SceneCue.materials.data();
  m[1].texture = hw ? RndGetTextureHandle(set, 2, 0) : RndGetTextureHandle(set, 0, 0);
  m[4].texture = hw ? RndGetTextureHandle(set, 0, 0) : RndGetTextureHandle(set, 1, 1);
  m[0].texture = RndGetTextureHandle(set, 1, 0);
  return 0;
}

void SceneCueUnloadTextures() {
  if (CueModel.textureSet) RndUnloadTextures(CueModel.textureSet);
  CueModel.textureSet = 0;
  for (SceneMaterial& m : SceneCue.materials) m.texture = 0;
}
