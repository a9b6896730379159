// The pixel-map cache: replacement, probing and eviction, hand-over of maps, purged maps, and
// drawing through the cache.
#include <stdexcept>

#include "display/window/pixel_cache.h"
#include "foundation/knowledge/theories.h"
#include "display_fixture.h"
#include "graphics/ports/zone_ops.h"
#include "platform/pixel_map.h"
#include "shell/windows/pane.h"
#include "shell/windows/platform.h"

namespace {

// The destructor lowers the count, so alive tells a map the cache has deleted from one it has
// merely let go. The fixture never resets alive: the exact counts below hold only while every map
// of an earlier test has been deleted by the flush in Reset.
struct CountedMap : oPixMap {
  static inline int alive = 0;
  bool purged = false;
  CountedMap() { ++alive; }
  ~CountedMap() override { --alive; }
  bool isPurged() override { return purged; }
};

class PixelCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The flush has to come before the delete, because it disposes of the maps through the table
  // that the delete frees. With TheCache null again, the next insertion starts from an empty
  // table, and no age carries over from another test.
  static void Reset() {
    FlushPixCaches();
    delete[] TheCache;
    TheCache = nullptr;
    CacheTime = 0;
  }
  // n distinct keys that share one home index.
  static std::vector<Obj**> SameHome(int n) {
    std::vector<Obj**> keys;
    const uintptr_t first = 0x10000;
    const int home = CacheHome(first);
    // The first key tried is 0x10000 itself, so it is always keys[0]. No object stands behind
    // these addresses, so nothing a test calls with them may dereference a key.
    for (uintptr_t k = first; static_cast<int>(keys.size()) < n; k += 8)
      if (CacheHome(k) == home) keys.push_back(reinterpret_cast<Obj**>(k));
    return keys;
  }
};

TEST_F(PixelCacheTest, ReinsertingAKeyReplacesItsMapAndDisposesTheOld) {
  const std::vector<Obj**> keys = SameHome(2);
  auto* first = new CountedMap;
  auto* other = new CountedMap;
  InsertPxMap(keys[0], first);
  InsertPxMap(keys[1], other);
  auto* second = new CountedMap;
  InsertPxMap(keys[0], second);
  EXPECT_EQ(GetPxMap(keys[0]), second);
  EXPECT_EQ(GetPxMap(keys[1]), other);
  // Three maps were made, and replacing keys[0] deleted the first, which leaves second and other.
  EXPECT_EQ(CountedMap::alive, 2);
}

// After a deletion leaves a hole before a key, inserting that key again must not leave a stale
// second entry behind it.
TEST_F(PixelCacheTest, NoStaleDuplicateAfterAHole) {
  const std::vector<Obj**> keys = SameHome(2);
  InsertPxMap(keys[0], new CountedMap);
  InsertPxMap(keys[1], new CountedMap);
  DePxCache(keys[0]);
  auto* fresh = new CountedMap;
  InsertPxMap(keys[1], fresh);
  EXPECT_EQ(GetPxMap(keys[1]), fresh);
  EXPECT_EQ(CountedMap::alive, 1);
  // One deletion must be enough. Had the old entry of keys[1] stayed further along the probe, the
  // next lookup would find it instead of null.
  DePxCache(keys[1]);
  EXPECT_EQ(GetPxMap(keys[1]), nullptr);
  EXPECT_EQ(CountedMap::alive, 0);
}

TEST_F(PixelCacheTest, TheSixthKeyOfOneHomeEvictsTheLeastRecentlyUsed) {
  const std::vector<Obj**> keys = SameHome(6);
  for (int i = 0; i < 5; ++i) InsertPxMap(keys[i], new CountedMap);
  ASSERT_GE(HashLookup(keys[0]), 0);  // refreshed: keys[1] is now the oldest
  InsertPxMap(keys[5], new CountedMap);
  EXPECT_EQ(GetPxMap(keys[1]), nullptr);
  for (int i : {0, 2, 3, 4, 5}) EXPECT_NE(GetPxMap(keys[i]), nullptr) << i;
  // Six maps went in and one was evicted. A count of 6 would mean that the evicted map was dropped
  // without being deleted.
  EXPECT_EQ(CountedMap::alive, 5);
}

TEST_F(PixelCacheTest, TiesKeepTheEntryMetFirst) {
  const std::vector<Obj**> keys = SameHome(6);
  for (int i = 0; i < 5; ++i) InsertPxMap(keys[i], new CountedMap);
  for (int i = 0; i < 5; ++i) ASSERT_GE(HashLookup(keys[i]), 0);  // all found after the last insertion
  InsertPxMap(keys[5], new CountedMap);
  // keys[0] went into the empty cache first, so the probe meets it first. A comparison that let an
  // equal age displace the choice would evict keys[4] instead.
  EXPECT_EQ(GetPxMap(keys[0]), nullptr);
  EXPECT_NE(GetPxMap(keys[4]), nullptr);
}

TEST_F(PixelCacheTest, TakenMapsBelongToTheCallerUntilPutBack) {
  Obj** key = reinterpret_cast<Obj**>(uintptr_t{0x4000});
  auto* map = new CountedMap;
  InsertPxMap(key, map);
  EXPECT_EQ(TakePxMap(key), map);
  EXPECT_EQ(GetPxMap(key), nullptr);
  // The entry is gone but the map still lives: taking hands over ownership without deleting. The
  // insertion below gives it back, so the test must not delete the map itself.
  EXPECT_EQ(CountedMap::alive, 1);
  InsertPxMap(key, map);
  EXPECT_EQ(GetPxMap(key), map);
}

TEST_F(PixelCacheTest, PurgedMapsAreDroppedWhenMetAndFlushBeforeUseDoesNothing) {
  FlushPixCaches();
  EXPECT_EQ(TheCache, nullptr);
  Obj** key = reinterpret_cast<Obj**>(uintptr_t{0x4000});
  auto* map = new CountedMap;
  InsertPxMap(key, map);
  // The map is purged only after it is in the cache, so the lookup is what discovers it. That
  // lookup also deletes the map, and the pointer must not be used afterwards.
  map->purged = true;
  EXPECT_EQ(GetPxMap(key), nullptr);
  EXPECT_EQ(CountedMap::alive, 0);
}

class CacheDrawingTest : public DisplayTest {
 protected:
  std::unique_ptr<oPixMap> screen;
  mGWorld* world = nullptr;
  Obj** key = reinterpret_cast<Obj**>(uintptr_t{0x8000});

  void SetUp() override {
    DisplayTest::SetUp();
    FlushPixCaches();
    const oZone zone{0, 0, 200, 100, 0, 0};
    screen.reset(oNewPixMap(&zone, 16, kPixMap32));
    // This is the same object as screen, which owns it, seen as the type that exposes the image's
    // pixels.
    world = static_cast<mGWorld*>(screen.get());
    world->image.fill(Qt::white);
    SetDrawPort(screen.get());
    VisDrawArea = zone;
  }
  void TearDown() override {
    FlushPixCaches();
    // The screen map is a member and outlives TearDown, so the port is cleared here, before the
    // map it points to is destroyed.
    SetDrawPort(nullptr);
    DisplayTest::TearDown();
  }
  bool black(int x, int y) { return qGray(world->image.pixel(x, y)) < 64; }
  // Draws the statement at zone through the cache; returns whether it had to be drawn.
  bool drawAt(const oZone& zone) {
    tWhere = zone;
    // False means that the kept picture has already been copied to the port. After true, drawing
    // goes to the cache's own map until EndCacheDrawn, so that call belongs to this path alone.
    if (!CacheUndrawn(key, &zone, 32)) return false;
    // The square lies 5 to 15 units in from the zone's top-left corner. For a zone at (10, 10) it
    // covers 15 to 25 both ways, so a test can probe (20, 20).
    oZone square{zone.left + 5, zone.top + 5, zone.left + 15, zone.top + 15, 0, 0};
    DrawPort->paintZone(&square, &oBlack);
    EndCacheDrawn();
    return true;
  }
};

TEST_F(CacheDrawingTest, DrawnOnceThenCopiedWhereverTheStatementMoves) {
  EXPECT_TRUE(drawAt({10, 10, 60, 40, 0, 0}));
  EXPECT_EQ(DrawPort, screen.get());
  EXPECT_TRUE(black(20, 20));
  // With the screen wiped, black at (20, 20) can come only from the cached picture.
  world->image.fill(Qt::white);
  EXPECT_FALSE(drawAt({10, 10, 60, 40, 0, 0}));
  EXPECT_TRUE(black(20, 20));
  EXPECT_FALSE(drawAt({110, 50, 160, 80, 0, 0}));  // scrolled: the same picture elsewhere
  EXPECT_TRUE(black(120, 60));
  EXPECT_TRUE(drawAt({110, 50, 170, 80, 0, 0}));  // grown: drawn again
}

TEST_F(CacheDrawingTest, AnErrorWhileDrawingPutsThePortAndAreaBack) {
  const oZone area = VisDrawArea;
  const oZone zone{10, 10, 60, 40, 0, 0};
  tWhere = zone;
  // The exception leaves the block before finish() is called, so the destructor of drawing has to
  // restore the port and the area, and the half-drawn picture must not be kept.
  EXPECT_THROW(
      {
        oCachedDrawing drawing(key, &zone, 32);
        ASSERT_TRUE(drawing.mustDraw());
        EXPECT_NE(DrawPort, screen.get());
        throw std::runtime_error("stopped");
      },
      std::runtime_error);
  EXPECT_EQ(DrawPort, screen.get());
  EXPECT_EQ(VisDrawArea.right, area.right);
  EXPECT_EQ(GetPxMap(key), nullptr);
}

TEST_F(CacheDrawingTest, AWindowOfHigherDensityDrawsTheStatementItself) {
  // A one-pixel-a-point picture would be doubled on a 2x window: such a window is drawn directly.
  struct DenseWindow : oPlatformWindow {
    oPlatformPort* port() override { return nullptr; }
    void setTitle(const std::string&) override {}
    std::string title() override { return ""; }
    oZone contentRect() override { return {0, 0, 200, 100, 0, 0}; }
    void setContentRect(const oZone&) override {}
    void show() override {}
    void select() override {}
    void scrollPixels(const oZone&, int32_t, int32_t) override {}
    double pixelRatio() const override { return 2.0; }
  } window;
  oPane pane;
  pane.window = &window;
  pane.zone = {0, 0, 200, 100, 0, 0};
  SetDrawPort(&pane);
  const oZone zone{10, 10, 60, 40, 0, 0};
  tWhere = zone;
  {
    // The inner block ends the life of drawing before the cache is checked, so the lookup below
    // sees the state after both finish() and the destructor.
    oCachedDrawing drawing(key, &zone, 32);
    EXPECT_TRUE(drawing.mustDraw());
    EXPECT_EQ(DrawPort, &pane);  // not an off-screen picture
    drawing.finish();
  }
  EXPECT_EQ(GetPxMap(key), nullptr);
  pane.window = nullptr;
  // The pane is local to this test, so the port must stop pointing to it before the test returns;
  // TearDown runs only later.
  SetDrawPort(screen.get());
}

// Painting a view erases the area between statements but not the statements themselves.
TEST_F(CacheDrawingTest, PaintingAViewErasesOnlyAroundTheStatements) {
  Obj** root = keep(NewMainTheory(nullptr));
  Obj** picture = NewObj('P', kObjSlotSize);
  (*picture)->count = 0;
  // An empty slot gives the statement no contents, so nothing drawn inside it can be mistaken for
  // erasing.
  Slot(picture, 0).ptr = nullptr;
  AppendProp(picture, root);
  // Starting from black makes erasing visible: erased places turn light, and places the view
  // leaves alone stay black.
  world->image.fill(Qt::black);
  const oPoint origin{dEight, dEight};
  DrawMainTheory(root, &origin);
  SettWhere(picture);
  const oZone box = tWhere;
  EXPECT_FALSE(black(150, 90));
  EXPECT_FALSE(black(box.left - 2, box.top + 2));
  EXPECT_TRUE(black(box.left + 4, box.top + 4));  // inside the statement, only its frame is drawn
}

}  // namespace
