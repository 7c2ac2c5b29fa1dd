// A scene loaded after another takes nothing of the one before it.
#include "physics/table_geometry.h"
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/scene_writer.h"
#include "render/view.h"
#include "room_model.h"
#include "tiny_scene.h"

#include <gtest/gtest.h>

TEST(SceneReload, ASceneWithoutCushionsLeavesNoCushionOfTheRoomBefore) {
  ViewState.bitDepth = 16;
  ASSERT_EQ(SceneReadImage(SceneWriteImage(RoomModelBuild(3)), 16), kSceneOk);
  ScenePostLoadPasses();
  // Every cushion must be set by the room first, or the last loop would pass with nothing to
  // clear.
  for (const TableCushion& cushion : TableGeometry.cushions) ASSERT_NE(cushion.sceneObject, nullptr);
  ASSERT_EQ(SceneReadImage(SceneWriteImage(TinyScene()), 16), kSceneOk);
  // The passes run again because it is they, not the read, that are expected to drop the old
  // room's cushion pointers.
  ScenePostLoadPasses();
  for (const TableCushion& cushion : TableGeometry.cushions) EXPECT_EQ(cushion.sceneObject, nullptr);
}
