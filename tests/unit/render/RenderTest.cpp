// The window draws what the controls describe: checked on the pixels of headless screenshots.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "render/ShapeRaster.h"
#include "render/Window.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

// Checks drawing on actual pixel values, first on the shape rasteriser alone and then on whole
// frames of a headless window. The fixture hands its window to the test engine as the renderer and
// puts a canvas in the scene; a test adds its objects, Shot runs a frame and reads the picture
// back through a file, and At turns a canvas point into a pixel of it. The last test counts drawn
// frames instead of looking at pixels.
TEST(ShapeRasterTest, CoverageFollowsTheShapes) {
  struct Case {
    render::ShapeSpec spec;
    int x, y;
    int expected;  // alpha at that pixel: 255 inside, 0 outside
  } cases[] = {
      {{render::ShapeSpec::Kind::RoundedRect, 100, 50, 20}, 50, 25, 255},
      {{render::ShapeSpec::Kind::RoundedRect, 100, 50, 20}, 1, 1, 0},      // cut by the corner
      {{render::ShapeSpec::Kind::RoundedRect, 100, 50, 0}, 0, 0, 255},     // square corner
      {{render::ShapeSpec::Kind::Ellipse, 100, 100}, 50, 50, 255},
      {{render::ShapeSpec::Kind::Ellipse, 100, 100}, 5, 5, 0},
      {{render::ShapeSpec::Kind::Ring, 100, 100, 0, 10}, 50, 50, 0},       // the hole
      {{render::ShapeSpec::Kind::Ring, 100, 100, 0, 10}, 50, 4, 255},      // the band
      {{render::ShapeSpec::Kind::Ellipse, 100, 100, 0, 0, 0.25f, 2}, 70, 30, 255},  // first quarter clockwise from the top
      {{render::ShapeSpec::Kind::Ellipse, 100, 100, 0, 0, 0.25f, 2}, 30, 30, 0},
  };
  for (const Case& c : cases) {
    auto pixels = render::RasteriseShape(c.spec);
    // Pixels lie row by row with four bytes each, alpha last. For the first case, 50,25 in a shape
    // 100 wide, the byte is (25 * 100 + 50) * 4 + 3 = 10203.
    int alpha = pixels[(static_cast<std::size_t>(c.y) * static_cast<std::size_t>(c.spec.width) + static_cast<std::size_t>(c.x)) * 4 + 3];
    EXPECT_EQ(alpha, c.expected) << "shape " << static_cast<int>(c.spec.kind) << " at " << c.x << "," << c.y;
  }
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = render::Window::Open({270, 480, true, true, false, "test"}, &error);
    ASSERT_TRUE(window) << error;
    t->SetRenderer(window.get());
    canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // The engine outlives the window, because members are destroyed in reverse order and t is
  // declared first. Detaching here keeps it from holding a pointer to a destroyed renderer.
  void TearDown() override { t->SetRenderer(nullptr); }

  // A screenshot of the current frame, decoded.
  Texture2D Shot() {
    t.Frame();
    auto file = t.dataDir() / "shot.png";
    EXPECT_TRUE(window->Screenshot(file, 1));
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Texture2D shot;
    EXPECT_TRUE(shot.LoadImage(bytes));
    return shot;
  }
  // The pixel under a canvas point (the window is a quarter of the canvas).
  static Color At(const Texture2D& shot, float x, float y) {
    // The two y axes run in opposite directions, hence the subtraction. Canvas y 1200 becomes
    // pixel row (1920 - 1200) / 4 = 180 and y 1500 becomes row 105; the casts cut off fractions.
    return shot.GetPixel(static_cast<int>(x / 4), static_cast<int>((Canvas::kHeight - y) / 4));
  }
  Image* Box(Transform* parent, const char* name, Rect r, Color c) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->rectTransform()->Place({0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
    auto* image = go->AddComponent<Image>();
    image->color = c;
    return image;
  }

  test::TestEngine t;
  std::unique_ptr<render::Window> window;
  GameObject* canvas = nullptr;
};

// Each colour channel may be off by just under 0.06, about 15 of 255 steps. Alpha is not compared.
MATCHER_P(NearColor, expected, "") {
  return std::fabs(arg.r - expected.r) < 0.06f && std::fabs(arg.g - expected.g) < 0.06f && std::fabs(arg.b - expected.b) < 0.06f;
}

TEST_F(WindowTest, ImagesAreDrawnInOrderTintedByTheirButtonAndFadedByTheirGroup) {
  Box(canvas->transform(), "Back", {0, 0, 1080, 1920}, Color::Hex(0x204060));
  // Red covers 100 to 500 and Green 300 to 700 on both axes, so 400,400 shows which was drawn
  // last, while 150,150 lies outside Green.
  Box(canvas->transform(), "Red", {100, 100, 400, 400}, Color::Hex(0xFF0000));
  Box(canvas->transform(), "Green", {300, 300, 400, 400}, Color::Hex(0x00FF00));
  Image* button = Box(canvas->transform(), "Button", {600, 1400, 400, 200}, Color::white());
  auto* b = button->gameObject()->AddComponent<Button>();
  b->targetGraphic = button;
  b->interactable = false;
  GameObject* faded = GameObject::CreateUI("Faded", canvas->transform());
  faded->rectTransform()->Stretch();
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  Box(faded->transform(), "Hidden", {0, 1000, 300, 300}, Color::Hex(0xFFFF00));

  Texture2D shot = Shot();
  EXPECT_EQ(shot.width(), 270);
  EXPECT_THAT(At(shot, 150, 150), NearColor(Color::Hex(0xFF0000)));
  EXPECT_THAT(At(shot, 400, 400), NearColor(Color::Hex(0x00FF00))) << "later draws on top";
  // The disabled tint (grey at half alpha) over the background.
  Color back = Color::Hex(0x204060);
  // With 0x204060 at about 0.125, 0.251 and 0.376 the mix comes to roughly 0.45, 0.52 and 0.58,
  // far enough from both white and the background for NearColor to tell them apart.
  Color greyed{0.78f * 0.5f + back.r * 0.5f, 0.78f * 0.5f + back.g * 0.5f, 0.78f * 0.5f + back.b * 0.5f, 1};
  EXPECT_THAT(At(shot, 800, 1500), NearColor(greyed)) << "a disabled button is greyed";
  EXPECT_THAT(At(shot, 100, 1100), NearColor(Color::Hex(0x204060))) << "alpha 0 draws nothing";
}

TEST_F(WindowTest, MasksClipTheirContentAndTextIsWritten) {
  Box(canvas->transform(), "Back", {0, 0, 1080, 1920}, Color::black());
  GameObject* view = GameObject::CreateUI("View", canvas->transform());
  view->rectTransform()->Place({0, 0}, {200, 200}, {400, 400}, {0, 0});
  view->AddComponent<RectMask>();
  // Coordinates are relative to View, which starts at x 200, so this box spans canvas x 0 to 1000
  // while the mask lets through 200 to 600. The samples at x 100 and 700 are covered by the box
  // but must be clipped.
  Box(view->transform(), "Wide", {-200, 0, 1000, 400}, Color::Hex(0x0000FF));
  GameObject* label = GameObject::CreateUI("Label", canvas->transform());
  label->rectTransform()->Place({0, 0}, {0, 1200}, {1080, 300}, {0, 0});
  auto* text = label->AddComponent<Text>();
  text->text = "Quillop";
  text->fontSize = 200;
  text->color = Color::white();

  Texture2D shot = Shot();
  EXPECT_THAT(At(shot, 300, 300), NearColor(Color::Hex(0x0000FF)));
  EXPECT_THAT(At(shot, 100, 300), NearColor(Color::black())) << "outside the mask";
  EXPECT_THAT(At(shot, 700, 300), NearColor(Color::black()));
  int lit = 0;
  for (int x = 0; x < shot.width(); ++x) {
    // Rows 105 to 179 are the label's canvas span of 1200 to 1500 after the flip in At. The text
    // is white on black, so the red channel is enough to find letters.
    for (int y = 105; y < 180; ++y) lit += shot.GetPixel(x, y).r > 0.8f;
  }
  EXPECT_GT(lit, 300) << "the label's letters are drawn";
}

TEST_F(WindowTest, WorldShapesAreSeenThroughTheMainCamera) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 10;
  camera->backgroundColor = Color::Hex(0x101010);
  cameraObject->transform()->SetPosition({0, 20, 0});
  cameraObject->transform()->localRotation = Quaternion::Euler(90, 0, 0);  // looking straight down
  canvas->SetActive(false);
  GameObject* tile = GameObject::Create("Tile");
  auto* mesh = tile->AddComponent<MeshRenderer>();
  mesh->size = {4, 0.1f, 4};
  mesh->color = Color::Hex(0xFF8800);

  Texture2D shot = Shot();
  EXPECT_THAT(At(shot, 540, 960), NearColor(Color::Hex(0xFF8800)));
  EXPECT_THAT(At(shot, 100, 100), NearColor(Color::Hex(0x101010)));
}

TEST_F(WindowTest, AnUnchangedFrameIsNotDrawnAgain) {
  Box(canvas->transform(), "Back", {0, 0, 1080, 1920}, Color::black());
  Image* moving = Box(canvas->transform(), "Moving", {0, 0, 100, 100}, Color::white());
  t.Frame();
  // The count is taken after a first frame has drawn the new scene, so the two idle frames that
  // follow are measured alone.
  long long drawn = window->framesDrawn();
  t.Frame();
  t.Frame();
  EXPECT_EQ(window->framesDrawn(), drawn);
  // The field is written directly with no call to announce it, so the next frame has to notice the
  // change by itself.
  moving->rectTransform()->anchoredPosition.x += 50;
  t.Frame();
  EXPECT_EQ(window->framesDrawn(), drawn + 1);
}

}  // namespace
}  // namespace qp
