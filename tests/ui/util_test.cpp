// Shared helpers and pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CameraConfig.h"
#include "core/state/LevelParam.h"
#include "economy/CoreDataShop.h"
#include "platform/render.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/GameFixture.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/DH2Utill.h"
#include "ui/util/Pool.h"

using DH2::DH2Utill;

namespace {

// Runs each helper against live engine objects under the frame loop that GameTest supplies and
// reads the results back from those objects, the stored preferences or a log capture. The fixture
// adds no state of its own. A test that depends on time or on deferred destruction has to drive
// frames itself through rt().
class UtilTest : public DH::Testing::GameTest {};

// An empty component is enough here: the pool tests only compare pointers, active flags and
// transforms, so the type just has to be one a pool can hand out.
struct Card : Engine::Component {};

// Pairs a name with a factory that builds one object carrying a Card. The lambda captures nothing,
// so it stays valid after this function returns. It sets neither parent nor scale, so where the
// pool test finds these on a new instance, the pool has put them there.
Engine::Template CardTemplate() {
  return {"Card", [] {
            Engine::GameObject* go = Engine::CreateGameObject("Card");
            go->AddComponent<Card>();
            return go;
          }};
}

// Kept apart from Card so that a search by this type finds only the hosts a test has made. It also
// serves as the owner of delayed actions and as the target of an event binding.
struct UtilHost : Engine::Component {};

}  // namespace

TEST_F(UtilTest, StartingALevelWithoutRecordCreatesIt) {
  // The absence of level 7 is asserted first; with a record already there, the checks below would
  // pass without anything being created.
  ASSERT_EQ(DH::CoreData::AllLevel().count(7), 0u);
  DH::LevelData& rec = DH2Utill::SetCurrentLevelByMissionId(7);
  ASSERT_EQ(DH::CoreData::AllLevel().count(7), 1u);
  // Comparing addresses shows that the returned reference is the stored record itself, so a write
  // through it changes the level table and not a copy.
  EXPECT_EQ(&rec, &DH::CoreData::AllLevel().at(7));
  EXPECT_TRUE(rec.Purchased);
  EXPECT_TRUE(rec.UnlockedByUserLevel);
  EXPECT_EQ(DH::CoreData::CurrentLevel().levelID(), 7);
  EXPECT_EQ(DH::CoreData::CurrentLevel().recordMileage(), 0.f);
}

TEST_F(UtilTest, StartingALevelCopiesItsRecordIntoANewRun) {
  DH::LevelData d(3, true, true);
  // Each field gets a value unlike the others, so a field copied into the wrong place shows up in
  // the checks below.
  d.RecordMileage = 812.5f;
  d.RecordFlightTime = 4.5f;
  d.UserLevel = 6;
  d.RecordTimePoint->push_back(12.0);
  DH::CoreData::AllLevel()[3] = d;
  // Only this address is used after the switch; the object behind it must not be read once a new
  // run has replaced it.
  DH::LevelParam* before = &DH::CoreData::CurrentLevel();
  DH2Utill::SetCurrentLevelByMissionId(3, {DH::CoreDataShop::PartType::jet});
  // The reference has to be fetched after the call, because starting a level puts a different
  // LevelParam in place.
  DH::LevelParam& run = DH::CoreData::CurrentLevel();
  EXPECT_NE(&run, before);
  EXPECT_EQ(run.levelID(), 3);
  EXPECT_EQ(run.recordMileage(), 812.5f);
  EXPECT_EQ(run.recordFlightTime(), 4.5f);
  EXPECT_EQ(run.userLevel(), 6);
  // The run shares the record's time points.
  EXPECT_EQ(run.RecordTimePoint.get(), DH::CoreData::AllLevel().at(3).RecordTimePoint.get());
}

TEST_F(UtilTest, TextScalingFitsOrWraps) {
  Engine::GameObject* go = Engine::CreateGameObject("label");
  auto* mesh = go->AddComponent<Engine::TextMesh>();
  const std::string text = "Collect more coins";
  float w = mesh->GetEstimatedMeshBoundsForString(text).size.x;
  ASSERT_GT(w, 0.f);

  // Half the natural width needs a scale of (w / 2) / w = 0.5. That is above the 0.45 floor, so
  // the text shrinks to fit on one line and the wrap width stays 0.
  DH2Utill::SetTextWithScaling(mesh, w / 2, text, 1.f);
  EXPECT_EQ(mesh->text(), text);
  EXPECT_NEAR(mesh->scale().x, 0.5f, 1e-4f);
  EXPECT_EQ(mesh->wordWrapWidth(), 0.f);

  // A third of the width would need 0.333, which is under the floor. The scale stops at 0.45 and
  // wrapping takes over, with a wrap width of the given width times 50: a limit of 2 gives 100.
  DH2Utill::SetTextWithScaling(mesh, w / 3, text, 1.f);
  EXPECT_NEAR(mesh->scale().x, 0.45f, 1e-4f);
  EXPECT_NEAR(mesh->wordWrapWidth(), w / 3 * 50, 1e-3f);

  DH2Utill::SetTextWithScaling(mesh, w / 3, text, 0.3f);  // the cap also caps the floor
  EXPECT_NEAR(mesh->scale().x, 0.3f, 1e-4f);

  DH2Utill::SetTextWithScaling(mesh, w * 4, text, 1.2f);  // never above the cap
  EXPECT_NEAR(mesh->scale().x, 1.2f, 1e-4f);
  // The same mesh was given a wrap width by an earlier call, so the 0 here also shows that text
  // which fits clears an old wrap.
  EXPECT_EQ(mesh->wordWrapWidth(), 0.f);
}

TEST_F(UtilTest, ShadowTextScalesBothMeshes) {
  // The build bracket holds back waking until mainMesh and needToTranslate are set, so the shadow
  // component starts with both in place.
  rt().BeginBuild();
  Engine::GameObject* go = Engine::CreateGameObject("label");
  auto* mesh = go->AddComponent<Engine::TextMesh>();
  auto* shadow = go->AddComponent<ShadowTextMesh>();
  shadow->mainMesh = Engine::Ref(mesh);
  shadow->needToTranslate = false;
  rt().EndBuild();
  const std::string text = "Best distance";
  float w = mesh->GetEstimatedMeshBoundsForString(text).size.x;
  DH2Utill::SetTextWithScaling(shadow, w / 2, text, 1.f);
  EXPECT_NEAR(mesh->scale().x, 0.5f, 1e-4f);
  // One call on the shadow component has to reach two meshes: the main one it was given and the
  // one returned by ShadowMesh(). If only one were scaled, text and shadow would drift apart.
  EXPECT_NEAR(shadow->ShadowMesh()->scale().x, 0.5f, 1e-4f);
  EXPECT_EQ(shadow->ShadowMesh()->text(), text);
}

TEST_F(UtilTest, Ellipsis) {
  Engine::GameObject* go = Engine::CreateGameObject("label");
  auto* mesh = go->AddComponent<Engine::TextMesh>();
  // Seven letters become four followed by three dots, so the result has as many characters as the
  // input although it is a shortened text.
  DH2Utill::SetTextAndPastEllipsis(mesh, 0.2f, "ABCDEFG");
  EXPECT_EQ(mesh->text(), "ABCD...");

  const std::string longText = "A rather long planet name for the card";
  float full = mesh->GetEstimatedMeshBoundsForString(longText).size.x;
  DH2Utill::SetTextAndPastEllipsis(mesh, full / 2, longText);
  // This must be an ASSERT: size() is unsigned, so with fewer than three characters the
  // subtraction on the next line would wrap round and substr would throw.
  ASSERT_GT(mesh->text().size(), 3u);
  EXPECT_EQ(mesh->text().substr(mesh->text().size() - 3), "...");
  float shown = mesh->GetEstimatedMeshBoundsForString(mesh->text()).size.x;
  // The limit asked for is half the full width. The looser bound of 0.7 leaves room for the dots
  // and for cutting at whole characters.
  EXPECT_LT(shown, full * 0.7f);

  // The capture starts only now, so the count of 2 below covers just the two bad calls: one with a
  // negative width, one with a null mesh. Both log and return, and the text already on the mesh
  // stays.
  Engine::Log::Capture cap;
  mesh->SetText("kept");
  DH2Utill::SetTextAndPastEllipsis(mesh, -1.f, "ABC");
  DH2Utill::SetTextAndPastEllipsis(nullptr, 0.5f, "ABC");
  EXPECT_EQ(mesh->text(), "kept");
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, "DH2Utill.SetTextAndPastEllipsis (12b3f9) : Error SetTextAndPastEllipsis"), 2);
  EXPECT_TRUE(cap.Contains("textMesh:null"));
}

TEST_F(UtilTest, SideBySideLayout) {
  Engine::GameObject* a = Engine::CreateGameObject("a");
  Engine::GameObject* b = Engine::CreateGameObject("b");
  struct Case {
    DH2Utill::Anchor anchor;
    float x1, x2;
  };
  // Widths 2 and 4 with a gap of 1 make a row of 7. Centred, it starts at -3.5, so the first
  // centre is -3.5 + 1 = -2.5 and the second is -3.5 + 2 + 1 + 2 = 1.5. The other anchors move
  // both centres by 3, which is half of 2 + 4: Left gives 0.5 and 4.5, Rigth gives -5.5 and -1.5.
  for (const Case& c : {Case{DH2Utill::Anchor::Middle, -2.5f, 1.5f}, Case{DH2Utill::Anchor::Left, 0.5f, 4.5f},
                        Case{DH2Utill::Anchor::Rigth, -5.5f, -1.5f}}) {
    // Both objects go back to x = 9 for each case, so a position left from the previous anchor
    // cannot pass. The y and z values differ per object to show that only x is written.
    a->transform().SetLocalPosition({9, 2, 0.5f});
    b->transform().SetLocalPosition({9, 3, 0.25f});
    DH2Utill::PositionObjectAndObject(&a->transform(), 2, &b->transform(), 4, c.anchor, 1, false);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, c.x1);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, c.x2);
    EXPECT_FLOAT_EQ(a->transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(b->transform().localPosition().z, 0.25f);
  }
  // With the last argument true the heights 2 and 3 left by the loop are set to 0; with false they
  // were kept.
  DH2Utill::PositionObjectAndObject(&a->transform(), 2, &b->transform(), 4, DH2Utill::Anchor::Middle, 1, true);
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 0);
  EXPECT_FLOAT_EQ(b->transform().localPosition().y, 0);
}

TEST_F(UtilTest, BoolFlagsInStoredSettings) {
  // A cache of -1 means not read yet. The first GetBool fills it, and later calls answer from it
  // without going to the store.
  int cache = -1;
  EXPECT_TRUE(DH2Utill::GetBool("flagA", 1, cache));  // absent: the default
  EXPECT_EQ(cache, 1);
  // SetBool writes the store and returns the new cache value. The caller must assign it, or its
  // cache would go on giving the old answer.
  cache = DH2Utill::SetBool("flagA", false);
  // The fallback of 7 tells a stored 0 from a missing key, which a fallback of 0 could not do.
  EXPECT_EQ(Engine::Prefs::GetInt("flagA", 7), 0);
  EXPECT_FALSE(DH2Utill::GetBool("flagA", 1, cache));
  // A second, unread cache forces a real read: the stored 0 wins over the default of 1.
  int fresh = -1;
  EXPECT_FALSE(DH2Utill::GetBool("flagA", 1, fresh));
  Engine::Prefs::SetInt("flagB", 1);
  int zero = 0;  // a cache of 0 is already read: the store is not asked
  EXPECT_FALSE(DH2Utill::GetBool("flagB", 1, zero));
}

TEST_F(UtilTest, PoolReusesInstances) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Engine::GameObject* parent = Engine::CreateGameObject("list");
  Engine::GameObject* tmplGo = Engine::CreateGameObject("Card", &parent->transform());
  // The template gets its own parent and a scale of 0.5, so the checks on the second instance can
  // tell whether both were carried over.
  tmplGo->transform().SetLocalScale(0.5f);
  Card* tmpl = tmplGo->AddComponent<Card>();
  DH2::Pool<Card> pool(tmpl, true, CardTemplate());
  int changes = 0;
  subs += pool.OnCountChanged.Subscribe([&](DH2::Pool<Card>& p) {
    ++changes;
    EXPECT_EQ(&p, &pool);
  });

  // With the template as instance 0, a count of 3 needs just two new objects.
  pool.SetCount(3);
  ASSERT_EQ(pool.Size(), 3);
  EXPECT_EQ(pool.Item(0), tmpl);  // the template serves as the first instance
  Card* second = pool.Item(1);
  Card* third = pool.Item(2);
  EXPECT_EQ(&second->transform().parent()->gameObject(), parent);
  EXPECT_FLOAT_EQ(second->transform().localScale().x, 0.5f);
  // The handler ran once for the step from 0 to 3: the event reports a change of count and not
  // each instance added.
  EXPECT_EQ(changes, 1);

  // Shrinking deactivates the tail and destroys nothing. Size() still counts all three instances
  // made, while Count() counts those in use.
  pool.SetCount(1);
  EXPECT_EQ(pool.Size(), 3);
  EXPECT_TRUE(tmplGo->activeSelf());
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_FALSE(third->gameObject().activeSelf());

  EXPECT_EQ(pool.GetNew(), second);  // reactivated, not made
  EXPECT_TRUE(second->gameObject().activeSelf());
  EXPECT_EQ(pool.Count(), 2);
  pool.SetCount(3);
  EXPECT_EQ(pool.Item(2), third);
  EXPECT_EQ(pool.Size(), 3);

  // All three are in use again at this point, so a full pass yields them in creation order,
  // template first.
  std::vector<Card*> seen;
  for (Card* c : pool) seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<Card*>{tmpl, second, third}));
  pool.SetCount(-1);  // nothing changes
  EXPECT_EQ(pool.Count(), 3);
  // This switches the game objects only. The count stays 3, so an instance can be in use and
  // inactive at once.
  pool.SetActiveAll(false);
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_FALSE(third->gameObject().activeSelf());
}

TEST_F(UtilTest, PoolWithoutTemplateReportsAndKeepsGoing) {
  // The capture is opened before the pool is built, so an error logged by the constructor would be
  // caught as well.
  Engine::Log::Capture cap;
  DH2::Pool<Card> pool(nullptr, false, CardTemplate());
  pool.SetCount(-1);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "has an empty template"));
  // Without a template GetNew logs, returns null and leaves the count at 0, so a caller has to
  // check the result.
  EXPECT_EQ(pool.GetNew(), nullptr);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "Pool.GetNew (532bd5) : Pool<"));
  EXPECT_EQ(pool.Count(), 0);
}

TEST_F(UtilTest, InstanceCacheSearchesOnlyWhenEmpty) {
  static Engine::Ref<UtilHost> cache;
  // The cache is static and outlives the test body, so it is emptied first in case the test runs
  // more than once in a process.
  cache.reset();
  EXPECT_EQ(DH2Utill::GetInstance(cache), nullptr);
  Engine::GameObject* go = Engine::CreateGameObject("host");
  UtilHost* h = go->AddComponent<UtilHost>();
  EXPECT_EQ(DH2Utill::GetInstance(cache), h);
  Engine::GameObject* other = Engine::CreateGameObject("other");
  other->AddComponent<UtilHost>();
  // The second host does not matter while the cached one is alive; a filled cache is returned
  // without a new search.
  EXPECT_EQ(DH2Utill::GetInstance(cache), h);
  Engine::Destroy(go);
  // The frame lets the destruction finish. After it the cached reference counts as empty, and the
  // next call searches again and finds the other host.
  rt().RunFrames(1);
  EXPECT_NE(DH2Utill::GetInstance(cache), nullptr);
  EXPECT_EQ(&DH2Utill::GetInstance(cache)->gameObject(), other);
}

TEST_F(UtilTest, DelayedActionFollowsGameTime) {
  Engine::GameObject* go = Engine::CreateGameObject("host");
  UtilHost* h = go->AddComponent<UtilHost>();
  int runs = 0;
  DH2Utill::WaitAndInvokeAction(h, 0.5f, [&] { ++runs; });
  // At time scale 0 sixty frames pass and the delay does not advance, so the wait is measured in
  // scaled game time and not in frames.
  Engine::Time::SetTimeScale(0);
  rt().RunFrames(60);
  EXPECT_EQ(runs, 0);
  Engine::Time::SetTimeScale(1);
  rt().RunFrames(40);
  EXPECT_EQ(runs, 1);
  // Forty more frames show that the action is run once and not repeated.
  rt().RunFrames(40);
  EXPECT_EQ(runs, 1);

  DH2Utill::WaitAndInvokeAction(h, 0.5f, [&] { ++runs; });
  // Deactivating the host ends its pending action for good. Switching it on again neither resumes
  // nor restarts the wait, so the count stays at 1.
  go->SetActive(false);
  rt().RunFrames(40);
  go->SetActive(true);
  rt().RunFrames(40);
  EXPECT_EQ(runs, 1);  // stopped by the deactivation
}

TEST_F(UtilTest, MathHelpers) {
  // 5 is half way from 0 to 10, so the result is 100 + 0.5 * (200 - 100) = 150.
  EXPECT_FLOAT_EQ(DH2Utill::RemapValue(5, 0, 10, 100, 200), 150);
  EXPECT_FLOAT_EQ(DH2Utill::RemapValue(20, 0, 10, 0, 1), 2);  // not clamped
  Engine::Log::Capture cap;
  // A source range from 3 to 3 has no width to divide by. The helper logs an error and returns
  // NaN, which callers have to expect.
  EXPECT_TRUE(std::isnan(DH2Utill::RemapValue(1, 3, 3, 0, 1)));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "Error in remapping value! High1 must not be equal Low1 value!"));
  // A fixed seed makes the fifty draws the same on every run. The y range from 5 to 5 has no width
  // and must give exactly 5.
  DH2Utill::SetRandomSeed(1);
  for (int i = 0; i < 50; ++i) {
    Engine::Vector3 v = DH2Utill::GetRandomVector3({0, 5, -1}, {1, 5, 1});
    EXPECT_GE(v.x, 0.f);
    EXPECT_LE(v.x, 1.f);
    EXPECT_EQ(v.y, 5.f);
    EXPECT_GE(v.z, -1.f);
  }
  std::vector<int> arr(3, 1);
  DH2Utill::FillArray(arr, 4);
  EXPECT_EQ(arr, (std::vector<int>{4, 4, 4}));
  std::ostringstream sb;
  DH2Utill::Join(std::vector<int>{1, 2, 3}, "|", sb);
  EXPECT_EQ(sb.str(), "1|2|3");
}

// The projection the helper gives: the whole matrix, with the width and the camera's clip planes,
// and a view that shows that many world units each way.
TEST_F(UtilTest, OrthoMatrixSetsWidthHeightAndTheClipPlanes) {
  auto* camera = Engine::CreateGameObject("Cam")->AddComponent<Engine::Camera>();
  camera->SetClipPlanes(0.5f, 100.f);
  DH2Utill::SetOrthoMatrix(camera, 20, 8);
  const auto m = camera->projectionMatrix();
  // 2 / 20 = 0.1 and 2 / 8 = 0.25 scale the width and height. With planes at 0.5 and 100 the depth
  // terms are -2 / 99.5 and -100.5 / 99.5. The offset sits at index 11, so the array is laid out
  // row by row.
  const Engine::Camera::Matrix4 expected = {0.1f, 0, 0, 0,  0, 0.25f, 0, 0,
                                            0, 0, -2.f / 99.5f, -100.5f / 99.5f,  0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
  const Engine::RectF view = camera->View().WorldRect();
  EXPECT_NEAR(view.width, 20, 1e-4);
  EXPECT_NEAR(view.height, 8, 1e-4);
  // The corner of the view is the corner of the screen.
  const Engine::Vector3 corner = camera->WorldToScreenPoint({10, 4, 0});
  EXPECT_NEAR(corner.x, camera->pixelWidth(), 1e-3);
  EXPECT_NEAR(corner.y, camera->pixelHeight(), 1e-3);
  // Screen x = 0 is the left edge, which is half of the 20 units to the left of the centre.
  EXPECT_NEAR(camera->ScreenToWorldPoint({0, 0, 0}).x, -10, 1e-4);
  // A zero size changes nothing; a zoom gives the screen's aspect back.
  DH2Utill::SetOrthoMatrix(camera, 0, 8);
  EXPECT_NEAR(camera->View().WorldRect().width, 20, 1e-4);
  camera->SetZoom(1);
  EXPECT_NEAR(camera->View().WorldRect().width / camera->View().WorldRect().height,
              static_cast<float>(camera->pixelWidth()) / camera->pixelHeight(), 1e-4);
}

TEST_F(UtilTest, NativeUtf8BuffersAndShuffle) {
  const std::string text = "Dunehopper \u2030 \u00BE";
  char* buf = DH2::StringUtils::AllocNativeUtf8FromString(text);
  // size() counts bytes, not characters: the two symbols take 3 and 2 bytes in UTF-8, so the text
  // is 17 bytes long and the terminator is at index 17.
  EXPECT_EQ(buf[text.size()], '\0');
  EXPECT_EQ(DH2::StringUtils::GetStringFromNativeUtf8(buf), text);
  // The caller owns the buffer and has to release it with the array form of delete.
  delete[] buf;
  EXPECT_EQ(DH2::StringUtils::GetStringFromNativeUtf8(nullptr), "");
  char empty[1] = {0};
  EXPECT_EQ(DH2::StringUtils::GetStringFromNativeUtf8(empty), "");

  ListExtensions::SetSeedForTests(42);
  std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int>& same = ListExtensions::Shuffle(list);
  EXPECT_EQ(&same, &list);
  // Sorting a copy and comparing it with 1 to 8 shows that the shuffle neither loses nor repeats
  // an element.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_NE(list, sorted);  // with this seed the order changes
  std::vector<int> one = {9};
  EXPECT_EQ(ListExtensions::Shuffle(one), std::vector<int>{9});
  // The seed is shared by later callers of Shuffle, so the 42 must not be left behind.
  ListExtensions::SetSeedForTests(0);
}

TEST_F(UtilTest, RenderTextureReadBackIsOpaqueAndScreenSized) {
  auto renderer = Engine::Renderer::CreateSoftware(16, 8);  // the screen
  ASSERT_TRUE(renderer);
  Engine::Renderer::SetCurrent(renderer.get());
  // The target is 64 by 32 and the screen 16 by 8. The texture read back has the screen's size,
  // not that of the target.
  auto target = renderer->CreateRenderTexture(64, 32);
  renderer->SetTarget(target);
  // The clear uses half alpha, so the 255 read back below shows that the helper makes the result
  // opaque.
  renderer->Clear({1, 0, 0, 0.5f});
  // The target is put back to the screen before the call. The null found afterwards then shows
  // that the helper leaves the target as it was.
  renderer->SetTarget(nullptr);
  Engine::TexturePtr tex = DH2Utill::ConvertRenderTextureToTexture2D(target);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 16);
  EXPECT_EQ(tex->height(), 8);
  Engine::Rgba8 px = tex->image().At(3, 3);
  EXPECT_EQ(px.r, 255);
  EXPECT_EQ(px.a, 255);
  EXPECT_EQ(renderer->target(), nullptr);
  // The current renderer is held as a raw pointer, so it is cleared before the local owner goes
  // out of scope and destroys it.
  Engine::Renderer::SetCurrent(nullptr);
}

TEST_F(UtilTest, EditorEventNames) {
  Engine::GameObject* go = Engine::CreateGameObject("Button");
  UtilHost* h = go->AddComponent<UtilHost>();
  Engine::EditorEvent ev;
  ev.AddBinding(h, "Open", [] {});
  ev.AddBinding(go, "SetActive", [] {});
  // A component binding is named after its game object, so both bindings read Button. Each entry
  // is object, dot, method and parentheses, joined by a comma and a space.
  EXPECT_EQ(DH2Utill::EditorEventToString(ev), "Button.Open(), Button.SetActive()");
}
