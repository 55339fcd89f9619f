// The quad mesh and its minimap look: the window of the picture that the material names is what
// the quad shows, the covered part in the tint with its outline brighter, the open part dark,
// and a mesh without a picture draws nothing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/frame_loop.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/render.h"

using namespace Engine;

namespace {

class RenderMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    renderer = Renderer::CreateSoftware(320, 180);
    SceneRenderer::Install();
    SceneRenderer::SetBackgroundColor({0, 0, 1, 1});
    CreateGameObject("Main Camera")->AddComponent<Camera>();
  }
  void TearDown() override {
    SceneRenderer::Uninstall();
    FrameLoop::Reset();
    renderer.reset();
  }
  RgbaImage Frame() {
    FrameLoop::Frame(1.0f / 60);
    return renderer->ReadPixels();
  }
  std::unique_ptr<Renderer> renderer;
};

// A picture 100 x 40 whose left half is ground (opaque) up to row 20 from the top and whose right
// half is open sky.
TexturePtr GroundPicture() {
  RgbaImage img(100, 40, {0, 0, 0, 0});
  for (int y = 20; y < 40; ++y)
    for (int x = 0; x < 50; ++x) img.Set(x, y, {200, 150, 90, 255});
  return Texture::FromImage(std::move(img));
}

TEST_F(RenderMeshTest, TheMinimapLookTintsTheGroundOutlinesItAndDarkensTheSky) {
  const Color tint{0, 0.75f, 0, 1};
  TexturePtr look = MeshRenderer::MinimapLook(*GroundPicture(), tint, 0);
  const RgbaImage& img = look->image();
  const Rgba8 fill = img.At(20, 30), rim = img.At(20, 20), edge = img.At(49, 30), sky = img.At(80, 10);
  EXPECT_EQ(fill.g, 191);
  EXPECT_EQ(fill.r, 0);
  EXPECT_EQ(fill.a, 255);
  EXPECT_GT(rim.g, fill.g) << "the top of the ground is its bright outline";
  EXPECT_GT(rim.r, 100);
  EXPECT_GT(edge.r, 100) << "so is its side towards the open sky";
  EXPECT_LT(sky.r + sky.g + sky.b, 90) << "the sky is dark";
  EXPECT_GT(sky.a, 200);
  // The picture's own border is no outline.
  EXPECT_EQ(img.At(0, 30), fill);
  EXPECT_EQ(img.At(20, 39), fill);
  // Scan lines: every other band darker.
  TexturePtr lined = MeshRenderer::MinimapLook(*GroundPicture(), tint, 4);
  EXPECT_LT(lined->image().At(20, 35).g, lined->image().At(20, 25).g) << "rows 30 to 39 are the fourth band of four";
}

// A quad 4 x 2 units at the centre (200 x 100 px) showing the picture's left half: all ground
// below, sky above; the right half of the picture: sky throughout.
TEST_F(RenderMeshTest, AMeshShowsTheWindowOfThePictureItsMaterialNames) {
  GameObject* go = CreateGameObject("renderMinimap");
  go->transform().SetLocalScale({4, 2, 1});
  auto* mesh = go->AddComponent<MeshRenderer>();
  RgbaImage empty = Frame();
  EXPECT_EQ(empty.At(160, 90).b, 255) << "no material picture: nothing drawn";
  auto material = std::make_shared<Material>(Shader::Find("Custom/Minimap"));
  ASSERT_TRUE(material->HasShader("Custom/Minimap"));
  material->color = Color{0, 0.75f, 0, 1};
  material->SetTexture("_MainTex", GroundPicture());
  material->SetVector("_regionOfVisibleMap", {0, 0, 0.5f, 1});
  mesh->SetMaterial(material);
  RgbaImage left = Frame();
  EXPECT_GT(left.At(160, 120).g, 150) << "ground in the lower half";
  EXPECT_LT(left.At(160, 60).g, 60) << "sky in the upper half";
  EXPECT_EQ(left.At(20, 90).b, 255) << "outside the quad the screen is untouched";
  material->SetVector("_regionOfVisibleMap", {0.5f, 0, 0.5f, 1});
  RgbaImage right = Frame();
  EXPECT_LT(right.At(160, 120).g, 60) << "the right half of the picture is all sky";
  // A window reaching beyond the picture is cut at its edge.
  material->SetVector("_regionOfVisibleMap", {0.9f, 0, 0.5f, 1});
  Frame();
}

}  // namespace
