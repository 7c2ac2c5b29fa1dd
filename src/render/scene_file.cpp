/*
 * Reads a scene image section by section into arena records, joins them by pointers and publishes
 * the result in SceneFile. SceneLoad settles the texture set first, because faces ask for texture
 * handles while they are read. SceneReadImage then runs the section readers in file order, each
 * checking its indices against the lists read before it. Node children and object links can point
 * forward, so they are kept as numbers and resolved once their targets exist. The records are raw
 * pointers into the shared arena, so a load that gets past the header checks ends the previous
 * scene, even if it fails later.
 */
#include "render/scene_file.h"

#include "app/shell.h"
#include "display/palette.h"
#include "physics/pocket_models.h"
#include "render/ball_pixels.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "render/scene_arena.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

SceneFileState SceneFile;
SceneTexturesState SceneTextures;

namespace {
// Deeper trees than this are refused, so that walking one can never exhaust the stack.
constexpr int kMaxTreeDepth = 256;
// Larger files could never fit the arena.
constexpr size_t kMaxFileBytes = 16u << 20;

// Reads the file's fields in order; any read past the end makes the file bad.
struct Reader {
  std::span<const uint8_t> bytes;
  // Offset of the next unread byte. It stays at or below bytes.size(), which keeps the subtraction
  // in take from wrapping.
  size_t at = 0;
  bool failed = false;

  // Checks that n bytes remain without advancing. Once failed is set, later calls fail too and the
  // field readers answer 0, so a caller can read several fields and test once.
  bool take(size_t n) {
    if (failed || n > bytes.size() - at) {
      failed = true;
      return false;
    }
    return true;
  }
  uint32_t u8() {
    if (!take(1)) return 0;
    return bytes[at++];
  }
  uint32_t u16() {
    if (!take(2)) return 0;
    const uint32_t v = bytes[at] | (bytes[at + 1] << 8);
    at += 2;
    return v;
  }
  int32_t i16() { return static_cast<int16_t>(u16()); }
  // The low half is read in its own statement because the operands of | have no fixed evaluation
  // order.
  uint32_t u32() {
    const uint32_t lo = u16();
    return lo | (u16() << 16);
  }
  // Signed 16.16 fixed point: 0x00018000 gives 1.5 and 0xFFFF8000 gives -0.5.
  double fixed() { return static_cast<int32_t>(u32()) / 65536.0; }
  Vec3 vec() {
    const double x = fixed(), y = fixed();
    return {x, y, fixed()};
  }
  void skip(size_t n) {
    if (take(n)) at += n;
  }
};

// The whole of one load: the scene goes into SceneFile only when every section was read and checked.
struct Load {
  Reader in;
  SceneFileState scene;
  bool ok() const { return !in.failed; }
  bool bad() {
    in.failed = true;
    return false;
  }
};


// Works on the first 50 bytes alone and touches no global state, so the caller can still turn the
// file down with the old scene intact.
int ReadHeader(Reader& in, SceneFileState& scene) {
  if (in.bytes.size() < 50) return kSceneBad;
  const uint8_t style = in.bytes[0], variant = in.bytes[1];
  // The style is one character: '1' to '9' stand for themselves, the character after '9' means 10,
  // and anything else falls back to 2.
  scene.shadingStyle = (style >= '1' && style <= '9') ? style - '0' : (style == '0' + 10 ? 10 : 2);
  scene.tableVariant = variant == '2' ? 2 : 1;
  // One byte longer than the copy, so the text stays terminated and strtol cannot run past it.
  char text[11] = {};
  std::memcpy(text, in.bytes.data() + 39, 10);
  if (text[0] != 'V' || text[1] != ':') return kSceneBad;
  char* end = nullptr;
  const long kind = std::strtol(text + 2, &end, 10);
  if (end == text + 2) return kSceneBad;
  scene.colourKind = static_cast<int32_t>(kind);
  in.at = 50;
  return kSceneOk;
}

// Writes straight into GamePalette rather than into the load; SceneReadImage keeps a copy to put
// back if this or a later section fails.
bool ReadPalette(Load& load) {
  Reader& in = load.in;
  const uint32_t first = in.u16(), count = in.u16();
  // A palette starting below entry 10 is moved up to start there: first 4 gives shift 6, so its
  // triplets land from entry 10 on. With first 0 the shift is 10, and at most 246 triplets fit.
  const uint32_t shift = (count > 0 && first < 10) ? 10 - first : 0;
  if (!in.take(3 * size_t{count})) return false;
  // The triplets must land inside the 256 palette entries.
  if (count > 0 && first + shift + count > 256) return load.bad();
  load.scene.paletteShift = static_cast<int32_t>(shift);
  for (uint32_t i = 0; i < count; ++i) {
    RgbTriplet& entry = GamePalette[first + shift + i];
    entry.red = static_cast<uint8_t>(in.u8());
    entry.green = static_cast<uint8_t>(in.u8());
    entry.blue = static_cast<uint8_t>(in.u8());
  }
  return load.ok();
}

bool ReadVertexLists(Load& load) {
  Reader& in = load.in;
  const uint32_t n = in.u16();
  if (!load.ok() || n < 1) return load.bad();
  for (uint32_t l = 0; l < n; ++l) {
    const int32_t index = in.i16();
    const uint32_t flags = in.u8(), count = in.u16();
    in.skip(20);
    if (!load.ok() || index < 0 || index > 255 || count > 32767) return load.bad();
    // Three 4-byte coordinates per vertex. Testing the whole run before allocating keeps a
    // truncated file from using up arena space, and means the reads below cannot fail.
    if (!in.take(12 * size_t{count})) return false;
    auto* list = SceneArenaNew<SceneVertexList>(1);
    Vec3* positions = SceneArenaNew<Vec3>(count);
    DrawVertex* work = SceneArenaNew<DrawVertex>(count);
    if (!list || !positions || !work) return load.bad();
    list->work = work;
    list->flags = static_cast<uint16_t>(flags);
    list->count = static_cast<int16_t>(count);
    list->positions = positions;
    for (uint32_t i = 0; i < count; ++i) positions[i] = in.vec();
    load.scene.vertexLists[index] = list;
  }
  return load.ok();
}

bool ReadNormalLists(Load& load) {
  Reader& in = load.in;
  const uint32_t n = in.u16();
  if (!load.ok() || n < 1) return load.bad();
  for (uint32_t l = 0; l < n; ++l) {
    const int32_t index = in.i16();
    const uint32_t flags = in.u8(), count = in.u8();
    in.skip(20);
    if (!load.ok() || index < 0 || index > 255) return load.bad();
    if (!in.take(12 * size_t{count})) return false;
    auto* list = SceneArenaNew<SceneNormalList>(1);
    if (!list) return load.bad();
    list->flags = static_cast<uint16_t>(flags);
    list->count = static_cast<int16_t>(count);
    list->normals = SceneArenaNew<Vec3>(count);
    list->values = SceneArenaNew<double>(count);
    // The file stores only the normals. The value arrays are allocated here, zeroed, and the
    // mirrored ones exist only where the flag asks for them, so code must test the flag or the
    // pointer before using them.
    if (flags & 1) list->values1 = SceneArenaNew<double>(count);
    if (flags & 2) list->values2 = SceneArenaNew<double>(count);
    if (flags & 4) list->values4 = SceneArenaNew<double>(count);
    if (!list->normals || !list->values || ((flags & 1) && !list->values1) || ((flags & 2) && !list->values2) ||
        ((flags & 4) && !list->values4))
      return load.bad();
    for (uint32_t i = 0; i < count; ++i) list->normals[i] = in.vec();
    load.scene.normalLists[index] = list;
  }
  return load.ok();
}

// Children as the file numbers them: zero or more is a node index, below zero is a negated object
// number. They wait here until ReadObjects has created the objects.
struct RawNode {
  int32_t childA, childB;
};

bool ReadNodes(Load& load, std::vector<RawNode>& raw) {
  Reader& in = load.in;
  const uint32_t n = in.u16();
  if (!load.ok() || n < 1) return load.bad();
  // A node record is 38 bytes: two single bytes, two child words, a 4-byte offset, two more words
  // and six 4-byte box values.
  if (!in.take(38 * size_t{n})) return false;
  SceneNode* nodes = SceneArenaNew<SceneNode>(n);
  if (!nodes) return load.bad();
  raw.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    SceneNode& node = nodes[i];
    node.kind = static_cast<uint16_t>(in.u8());
    node.axis = static_cast<uint16_t>(in.u8());
    raw[i].childA = in.i16();
    raw[i].childB = in.i16();
    node.offset = in.fixed();
    const int32_t normalList = in.i16();
    node.word = static_cast<uint32_t>(in.i16());
    for (double& v : node.box) v = in.fixed();
    if (normalList < 0 || normalList > 255) return load.bad();
    node.normals = load.scene.normalLists[normalList];
    // A node that tests a normal-list plane needs that list, that entry and, for a mirrored plane, its values.
    if (node.axis >= 6 && node.axis <= 9) {
      // Indexed by axis - 6: axis 6 uses the plain values, while 7, 8 and 9 need flag 1, 2 and 4.
      // A negative word was cast to a huge unsigned number, so the count comparison refuses it as
      // well.
      static constexpr uint16_t kMirrorFlag[4] = {0, 1, 2, 4};
      const uint16_t flag = kMirrorFlag[node.axis - 6];
      if (!node.normals || node.word >= static_cast<uint32_t>(node.normals->count) ||
          (flag && !(node.normals->flags & flag)))
        return load.bad();
    }
    if (node.kind == kSceneNodeRailsAndBalls) load.scene.railsAndBalls = &node;
    if (node.kind == kSceneNodeTableRoot) load.scene.tableRoot = &node;
  }
  load.scene.nodes = nodes;
  load.scene.nodeCount = static_cast<int32_t>(n);
  return true;
}

// Fills the faces and their companions in parallel, entry f of one belonging to entry f of the
// other. Draw types 3 and up get no vertex indices, but their records hold the same remaining
// fields and must still be read in full. The caller has already made sure that indexed objects
// have both lists.
bool ReadFaces(Load& load, SceneObject& object, uint32_t faceCount) {
  Reader& in = load.in;
  const SceneFileState& scene = load.scene;
  object.faces = SceneArenaNew<SceneFace>(faceCount);
  object.companions = SceneArenaNew<SceneFaceCompanion>(faceCount);
  if (!object.faces || !object.companions) return load.bad();
  const bool indexed = (object.drawType & 7) < 3;
  for (uint32_t f = 0; f < faceCount; ++f) {
    SceneFace& face = object.faces[f];
    SceneFaceCompanion& companion = object.companions[f];
    face.faceWord = static_cast<uint16_t>(in.u16());
    const int32_t count = static_cast<int8_t>(in.u8());
    in.u8();
    face.distance = in.fixed();
    // The count byte is signed, so 128 and above arrive negative and are refused together with 0.
    if (!load.ok() || count < 1) return load.bad();
    if (indexed && (face.faceWord & 0xFF) >= static_cast<uint32_t>(object.normals->count)) return load.bad();
    face.vertexCount = companion.vertexCount = static_cast<uint32_t>(count);
    if (indexed) {
      face.vertices = SceneArenaNew<uint16_t>(count);
      companion.vertices = SceneArenaNew<SceneTexVertex>(count);
      if (!face.vertices || !companion.vertices) return load.bad();
      for (int32_t v = 0; v < count; ++v) {
        const uint32_t index = in.u16();
        if (index >= static_cast<uint32_t>(object.vertices->count)) return load.bad();
        face.vertices[v] = static_cast<uint16_t>(index);
        companion.vertices[v].index = static_cast<int32_t>(index);
      }
    }
    const uint32_t material = in.u32();
    if (!load.ok() || material > 2) return load.bad();
    SceneMaterial* m = SceneArenaNew<SceneMaterial>(1);
    if (!m) return load.bad();
    companion.material = m;
    // The file's 0, 1 and 2 become flat (0), textured (2) and transparent (3).
    m->type = material == 0 ? kSceneMaterialFlat : material + 1;
    if (material != 0) {
      const uint32_t number = in.u8(), sub = in.u8();
      if (SceneTextures.loaded) m->texture = RndGetTextureHandle(SceneTextures.set, number, sub);
      // The coordinates are consumed even when there is no vertex array to hold them; otherwise
      // the colour bytes after them would be read from the wrong place.
      for (int32_t v = 0; v < count; ++v) {
        const float u = static_cast<float>(in.fixed()), w = static_cast<float>(in.fixed());
        if (indexed) {
          companion.vertices[v].u = u;
          companion.vertices[v].v = w;
        }
      }
    }
    // Four bytes are stored, of which the first three are used.
    uint8_t colour[4];
    for (uint8_t& c : colour) c = static_cast<uint8_t>(in.u8());
    if (!load.ok()) return false;
    m->rgb = {colour[0], colour[1], colour[2]};
    if (scene.colourKind == 2) {
      // Indices move with the palette: at shift 10, colour 5 becomes 15 and colour 250 wraps to 4.
      // Colour 0 would land on the shift itself and is replaced by entry 111.
      uint32_t index = (colour[0] + static_cast<uint32_t>(scene.paletteShift)) & 0xFF;
      if (index == static_cast<uint32_t>(scene.paletteShift)) index = 111;
      face.colourIndex = static_cast<uint8_t>(index);
      m->colour = index;
    } else {
      m->colour = RndGetPolyColRGB(colour[0], colour[1], colour[2]);
    }
  }
  return true;
}

bool ReadObjects(Load& load, std::vector<int32_t>& links) {
  Reader& in = load.in;
  SceneFileState& scene = load.scene;
  const uint32_t n = in.u16();
  if (!load.ok() || n < 1) return load.bad();
  // Numbers start at 1, because a child of 0 already means node 0 and a negated object number
  // cannot be 0. Hence one extra slot at the front.
  SceneObject* objects = SceneArenaNew<SceneObject>(n + 1);
  if (!objects) return load.bad();
  std::vector<bool> seen(n + 1, false);
  links.assign(n + 1, 0);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t number = in.i16();
    const uint32_t kind = in.u8();
    // Bits 3 to 7 carry the pocket tags once the scene is loaded; the file's own are dropped.
    const uint32_t drawType = in.u16() & 7;
    const int32_t link = in.i16();
    const int32_t vertexList = in.i16(), normalList = in.i16();
    const uint32_t faceCount = in.u8();
    const Vec3 centre = in.vec();
    if (!load.ok() || number < 1 || number > static_cast<int32_t>(n) || seen[number] || vertexList < 0 ||
        vertexList > 255 || normalList < 0 || normalList > 255 || faceCount < 1 || link < 0 ||
        link > static_cast<int32_t>(n))
      return load.bad();
    // With n records, numbers limited to 1 to n and no repeats, each slot from 1 to n ends up
    // filled.
    seen[number] = true;
    SceneObject& object = objects[number];
    object.kind = kind;
    object.drawType = static_cast<uint8_t>(drawType);
    object.faceCount = static_cast<int16_t>(faceCount);
    object.vertices = scene.vertexLists[vertexList];
    object.normals = scene.normalLists[normalList];
    object.centre = centre;
    links[number] = link;
    if ((drawType & 7) < 3 && (!object.vertices || !object.normals)) return load.bad();
    if (!ReadFaces(load, object, faceCount)) return false;
    if (kind == kSceneObjectCloth) scene.cloth = &object;
    if (kind == kSceneObjectSpecial) scene.special = &object;
  }
  // An object placed from another's faces needs that object, itself drawn from its own faces.
  for (uint32_t i = 1; i <= n; ++i) {
    // Done after all records are read, since a link can name an object that comes later in the
    // file. Link 0 means none.
    SceneObject& object = objects[i];
    if (links[i] > 0) object.link = &objects[links[i]];
    if ((object.drawType & 7) >= 3 && (!object.link || (object.link->drawType & 7) >= 3)) return load.bad();
  }
  scene.objects = objects;
  scene.objectCount = static_cast<int32_t>(n);
  return true;
}

// Resolves the children and refuses cycles and trees deeper than the walk allows, without recursion.
bool LinkTree(Load& load, const std::vector<RawNode>& raw) {
  SceneFileState& scene = load.scene;
  const int32_t n = scene.nodeCount;
  // Turns a child number into a pointer: 4 becomes nodes[4] and -3 becomes objects[3]. Numbers
  // beyond either count are refused.
  auto resolve = [&](int32_t child, SceneRef& ref) {
    if (child >= 0) {
      if (child >= n) return false;
      ref.node = &scene.nodes[child];
    } else {
      if (-child > scene.objectCount) return false;
      ref.object = &scene.objects[-child];
    }
    return true;
  };
  // Every child is range-checked here before the walk below uses the raw numbers as indices into
  // state.
  for (int32_t i = 0; i < n; ++i)
    if (!resolve(raw[i].childA, scene.nodes[i].childA) || !resolve(raw[i].childB, scene.nodes[i].childB))
      return load.bad();
  // Depth-first from every node in turn, marking nodes on the current path; a node met on its own path is a cycle.
  std::vector<uint8_t> state(n, 0);  // 0 unseen, 1 on the path, 2 done
  struct Frame {
    int32_t node;
    int next;
  };
  std::vector<Frame> path;
  for (int32_t start = 0; start < n; ++start) {
    if (state[start]) continue;
    path.push_back({start, 0});
    state[start] = 1;
    while (!path.empty()) {
      // This reference is fetched anew on each pass because push_back can move the frames.
      Frame& top = path.back();
      if (top.next == 2) {
        state[top.node] = 2;
        path.pop_back();
        continue;
      }
      // next counts the children already taken: 0 picks childA, 1 picks childB, and 2 closes the
      // node above. Objects are leaves and need no visit.
      const int32_t child = top.next++ == 0 ? raw[top.node].childA : raw[top.node].childB;
      if (child < 0) continue;
      if (state[child] == 1) return load.bad();
      if (state[child] == 2) continue;
      if (static_cast<int>(path.size()) >= kMaxTreeDepth) return load.bad();
      state[child] = 1;
      path.push_back({child, 0});
    }
  }
  return true;
}
}  // namespace

int SceneReadImage(std::span<const uint8_t> bytes, uint32_t bitsPerPixel) {
  Load load{Reader{bytes}, SceneFileState{}};
  const int header = ReadHeader(load.in, load.scene);
  if (header != kSceneOk) return header;
  if ((load.scene.colourKind == 2 && bitsPerPixel > 8) || (load.scene.colourKind == 3 && bitsPerPixel < 15))
    return kSceneWrongDepth;
  // From here the old scene is gone. SceneFile is emptied along with the arena because its
  // pointers would otherwise refer to cleared storage.
  SceneArenaReset();
  SceneFile = SceneFileState{};
  const std::array<RgbTriplet, 256> palette = GamePalette;
  std::vector<RawNode> raw;
  std::vector<int32_t> links;
  // The order is that of the file and also of dependence: nodes and objects look up the lists, and
  // LinkTree needs both counts. The first failure stops the chain.
  const bool read = ReadPalette(load) && ReadVertexLists(load) && ReadNormalLists(load) && ReadNodes(load, raw) &&
                    ReadObjects(load, links) && LinkTree(load, raw);
  // A failed read leaves the former palette, a cleared arena and the empty SceneFile set above.
  if (!read) {
    GamePalette = palette;
    SceneArenaReset();
    return kSceneBad;
  }
  load.scene.loaded = true;
  SceneFile = load.scene;
  return kSceneOk;
}

int SceneReadFile(const std::filesystem::path& path, uint32_t bitsPerPixel) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return kSceneBad;
  std::vector<uint8_t> bytes;
  char block[32768];
  // The last, short block sets the stream's fail state but still delivers bytes, so gcount
  // decides. A file of 40000 bytes comes as 32768, then 7232, then 0, which ends the loop.
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    bytes.insert(bytes.end(), block, block + file.gcount());
    if (bytes.size() > kMaxFileBytes) return kSceneBad;
  }
  // Tells a read error from the ordinary end of the file, which also ends the loop.
  if (file.bad()) return kSceneBad;
  return SceneReadImage(bytes, bitsPerPixel);
}

int SceneCheckDig(const std::filesystem::path& scenePath) {
  const std::filesystem::path dig = DrawBallDigPath(scenePath);
  if (!AppFileExists(dig)) {
    // Waited for, so that the retry with the default scene cannot stack a second dialog over this one.
    const std::string text = dig.string();
    AppAskDialogParam(kSceneMissingFileDialog, reinterpret_cast<intptr_t>(text.c_str()));
    return 1;
  }
  // Reached only when the file exists, so a missing one leads to neither of these calls.
  DrawBallFreeTextures();
  DrawBallLoadTextures(dig);
  return 0;
}

// Starts past the empty slot 0, so element i of the span is object number i + 1. The span refers
// to the arena and lasts only until the next load.
std::span<SceneObject> SceneObjects() {
  if (!SceneFile.objects) return {};
  return {SceneFile.objects + 1, static_cast<size_t>(SceneFile.objectCount)};
}

int SceneLoad(const std::filesystem::path& path) {
  SceneTexturesState& t = SceneTextures;
  const uint8_t rendererKind = DrvFlags.direct3DScene;
  // The set number is handed back only under the renderer flag it was loaded with; after a change
  // of flag it is simply forgotten.
  if (t.loaded && t.rendererKind == rendererKind) RndUnloadTextures(t.set);
  t.loaded = false;
  t.set = 0;
  t.rendererKind = rendererKind;
  const bool deep = ViewState.bitDepth > 8;
  // This must come before SceneReadFile: ReadFaces asks for handles only while loaded is true, and
  // a face read earlier would keep texture 0.
  if (SceneOptions.texturesOn && deep) {
    const std::string name = path.string();
    const int32_t result = RndLoadTextures(&t.set, name.c_str());
    if (result == 2) {
      AppAskDialog(kSceneResolutionDialog);
      // The set did not load: its faces are drawn flat rather than with handles of a failed set.
      t.set = 0;
    } else if (result != 0) {
      return kSceneBad;
    } else {
      t.loaded = true;
    }
  }
  ViewState.texturedDraw = (SceneOptions.texturesOn && deep) ? 1 : 0;
  // At 8 bits per pixel or less the ball-texture file is not required. Above that, its absence
  // ends the load before the scene in memory is touched.
  if (deep && SceneCheckDig(path) != 0) return kSceneBad;
  const int result = SceneReadFile(path, ViewState.bitDepth);
  if (result != kSceneOk) return result;
  // Only a completely read scene gets this far, so a failed load leaves sceneVariant as it was and
  // skips the passes.
  PocketModels.sceneVariant = SceneFile.tableVariant;
  ScenePostLoadPasses();
  return kSceneOk;
}
