/*
 * Checks how a mask image copies the part of a source image that it covers, through its computed
 * texture coordinates, its four-corner mesh and the command it leaves in the draw list. The mask
 * tests share one source image and vary the mask's position, width and fade, so the expected
 * numbers follow from how the two rectangles overlap. A frame has to be stepped before the draw
 * list is read, while the mesh can be asked for directly. The later tests use the same canvas
 * fixture for a tinted button, toggles of active objects and a drag blocker inside a scroll view.
 */
#include <gtest/gtest.h>

#include "MetaUiTestSupport.h"
#include "engine/input/Pointer.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"
#include "game/meta_ui/ButtonWithTextTint.h"
#include "game/meta_ui/DragInputBlocker.h"
#include "game/meta_ui/MaskImage.h"
#include "game/meta_ui/ToggleButtonsOnClick.h"

namespace {

// A 200 x 100 source image at (100, 100) showing the middle half of its texture across.
class MaskImageTest : public MetaUiTests::MetaUiTest {
protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        Engine::Sprite sprite;
        sprite.name = "MaskTestPicture";
        sprite.size = {200, 100};
        // Across the source, x from 100 to 300 maps to u from 0.25 to 0.75, so 100 units of width
        // are worth 0.25 of u.
        sprite.uv = {0.25f, 0.0f, 0.75f, 1.0f};
        picture = Engine::SpriteRegistry::Register(sprite);
        source = MakeRect("Source", canvas, 100, 100, 200, 100)->GetGameObject()->AddComponent<Engine::Image>();
        source->SetSprite(picture);
        // The halved green tells the source's tint apart from the mask's own white.
        source->SetColor({1.0f, 0.5f, 1.0f, 1.0f});
    }

    // The mask shares the source's vertical extent, so only x and width decide the overlap and v
    // keeps running from 0 to 1. Its alpha of 0.8 differs from the source's 1, which shows whose
    // opacity the visible corners take.
    MaskImage* Mask(float x, float width, MaskImage::Fade fade) {
        auto* mask = MakeRect("Mask", canvas, x, 100, width, 100)->GetGameObject()->AddComponent<MaskImage>();
        mask->SetSourceImage(source);
        mask->SetFade(fade);
        mask->SetColor({1.0f, 1.0f, 1.0f, 0.8f});
        return mask;
    }

    // Returns the first command with that source name, or null when the object drew nothing. The
    // pointer refers into the current draw list, so read it before stepping again.
    const Engine::DrawCommand* Drawn(const std::string& name) {
        for (const Engine::DrawCommand& c : Engine::DrawList::Current().Commands())
            if (c.sourceName == name) return &c;
        return nullptr;
    }

    const Engine::Sprite* picture = nullptr;
    Engine::Image* source = nullptr;
};

// The mask spans x 200 to 300, which is 0.5 to 1 of the source's width. That gives u from 0.25 +
// 0.5 * 0.5 = 0.5 to 0.25 + 1 * 0.5 = 0.75.
TEST_F(MaskImageTest, OverTheRightHalfItShowsThatHalfFadingInFromTheLeftEdge) {
    MaskImage* mask = Mask(200, 100, MaskImage::Fade::LeftEdge);
    const Engine::Vector4 uv = mask->CalculateUV(picture);
    EXPECT_FLOAT_EQ(uv.x, 0.5f);
    EXPECT_FLOAT_EQ(uv.y, 0.0f);
    EXPECT_FLOAT_EQ(uv.z, 0.75f);
    EXPECT_FLOAT_EQ(uv.w, 1.0f);

    const MaskImage::Mesh& mesh = mask->CurrentMesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.triangles, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    // Corners run lower left, upper left, upper right, lower right, so a fade at the left edge
    // clears the first two.
    const float alphas[4] = {0.0f, 0.0f, 0.8f, 0.8f};
    const Engine::Vector2 uvs[4] = {{0.5f, 0.0f}, {0.5f, 1.0f}, {0.75f, 1.0f}, {0.75f, 0.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mesh.vertices[i].color.a, alphas[i]) << i;
        EXPECT_FLOAT_EQ(mesh.vertices[i].color.g, 0.5f) << "the source's tint, vertex " << i;
        EXPECT_FLOAT_EQ(mesh.vertices[i].uv.x, uvs[i].x) << i;
        EXPECT_FLOAT_EQ(mesh.vertices[i].uv.y, uvs[i].y) << i;
    }

    Step();
    const Engine::DrawCommand* drawn = Drawn("Mask");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->kind, Engine::DrawKind::Sprite);
    EXPECT_EQ(drawn->texture, "MaskTestPicture");
    EXPECT_FLOAT_EQ(drawn->uv.x, 0.5f);
    EXPECT_FLOAT_EQ(drawn->uv.z, 0.75f);
    // Transparent at the left edge, as opaque as the colour at the right, linear between.
    EXPECT_FLOAT_EQ(drawn->ColorAt(0.0f, 0.5f).a, 0.0f);
    EXPECT_FLOAT_EQ(drawn->ColorAt(1.0f, 0.5f).a, 0.8f);
    // Halfway across, the alpha is 0.5 * 0.8 = 0.4; the tint does not fade with it.
    EXPECT_FLOAT_EQ(drawn->ColorAt(0.5f, 0.0f).a, 0.4f);
    EXPECT_FLOAT_EQ(drawn->ColorAt(0.5f, 1.0f).g, 0.5f);
}

TEST_F(MaskImageTest, EachEdgeFadesItsOwnTwoCornersAndPartsBeyondTheSourceShowItsEdge) {
    // The flags follow the mesh's corner order, with true for a corner that must be fully
    // transparent. The left edge is left to the test above.
    const std::pair<MaskImage::Fade, std::array<bool, 4>> cases[] = {
        {MaskImage::Fade::None, {false, false, false, false}},
        {MaskImage::Fade::RightEdge, {false, false, true, true}},
        {MaskImage::Fade::TopEdge, {false, true, true, false}},
        {MaskImage::Fade::BottomEdge, {true, false, false, true}},
    };
    MaskImage* mask = Mask(250, 100, MaskImage::Fade::None);
    for (const auto& [fade, faded] : cases) {
        mask->SetFade(fade);
        const MaskImage::Mesh& mesh = mask->CurrentMesh();
        // Comparing with exactly zero works because a faded corner gets alpha 0 and the others
        // keep 0.8.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(mesh.vertices[i].color.a == 0.0f, faded[i]) << static_cast<int>(fade) << " " << i;
    }
    // Half of it lies beyond the source's right edge: the sprite's right edge is stretched there.
    EXPECT_FLOAT_EQ(mask->CalculateUV(picture).x, 0.25f + 0.5f * 0.75f);
    // The mask's right end at x 350 would be 1.25 of the source's width and give u 0.875; it is
    // held at the sprite's own limit of 0.75. The left end at 250 is 0.75 across, hence 0.625
    // above.
    EXPECT_FLOAT_EQ(mask->CalculateUV(picture).z, 0.75f);
}

// A missing source and a source without a sprite both empty the mesh, and no draw command follows.
// A source without width is treated differently: the mesh built last stays in use.
TEST_F(MaskImageTest, WithoutASourceOrSpriteNothingIsDrawnAndASizelessSourceKeepsTheMesh) {
    MaskImage* mask = Mask(200, 100, MaskImage::Fade::None);
    mask->SetSourceImage(nullptr);
    EXPECT_TRUE(mask->CurrentMesh().vertices.empty());
    EXPECT_EQ(mask->CalculateUV(picture), Engine::Vector4(0, 0, 0, 0));
    Step();
    EXPECT_EQ(Drawn("Mask"), nullptr);
    mask->SetSourceImage(source);
    source->SetSprite(static_cast<const Engine::Sprite*>(nullptr));
    EXPECT_TRUE(mask->CurrentMesh().vertices.empty());
    Step();
    EXPECT_EQ(Drawn("Mask"), nullptr);

    source->SetSprite(picture);
    // Kept as a plain number, because CurrentMesh returns a reference and the later call could
    // otherwise be compared with itself.
    const float before = mask->CurrentMesh().vertices[2].uv.x;
    // With a width of 0 there is nothing to measure the mask's share of the source against.
    Engine::RectTransform::Of(source->GetGameObject())->SetSizeDelta({0, 100});
    const MaskImage::Mesh& kept = mask->CurrentMesh();
    ASSERT_EQ(kept.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(kept.vertices[2].uv.x, before);
}

TEST_F(MaskImageTest, ChangesOfTheSourceMarkTheMaskWhileItIsEnabled) {
    MaskImage* mask = Mask(200, 100, MaskImage::Fade::None);
    int marks = 0;
    // Added after the mask is set up, so the count starts at 0 and holds just the marks caused
    // below.
    mask->VerticesDirty().Add([&] { ++marks; });
    source->SetColor({1, 1, 1, 1});
    EXPECT_EQ(marks, 1);
    source->SetMaterialName("Grey");
    EXPECT_EQ(marks, 2);
    mask->SetEnabled(false);
    source->SetColor({0, 0, 0, 1});
    // Neither disabling the mask nor the source's change after it adds a mark.
    EXPECT_EQ(marks, 2);
}

TEST_F(MaskImageTest, ATintedButtonStartsDisabledAndTintsItsLabelOnlyWithTheColourTint) {
    auto make = [this](Engine::Selectable::Transition transition) {
        Engine::RectTransform* rect = MakeRect("Button", canvas, 0, 0, 100, 40);
        auto* label = Engine::RectTransform::Create("Label", rect)->GetGameObject()->AddComponent<Engine::RichTextLabel>();
        label->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
        // Holds back activation until the lambda returns, so the button wakes with its transition
        // set and its label already in place as a child.
        Engine::DeferActivation defer;
        auto* button = rect->GetGameObject()->AddComponent<ButtonWithTextTint>();
        button->SetTransition(transition);
        return std::make_pair(button, label);
    };
    auto [tinted, label] = make(Engine::Selectable::Transition::ColorTint);
    EXPECT_FALSE(tinted->Interactable());
    EXPECT_EQ(tinted->childText(), label);
    // The button was never switched off here: being disabled, and showing it on the label, is its
    // starting state.
    EXPECT_EQ(label->GetColor(), tinted->Colors().disabledColor);
    tinted->SetInteractable(true);
    EXPECT_TRUE(tinted->Interactable());
    EXPECT_EQ(label->GetColor(), tinted->Colors().normalColor);

    auto [plain, plainLabel] = make(Engine::Selectable::Transition::None);
    EXPECT_FALSE(plain->Interactable());
    plain->SetInteractable(true);
    // Without the colour tint the label keeps the colour it was given, through waking as well as
    // through becoming interactable.
    EXPECT_EQ(plainLabel->GetColor(), Engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST_F(MaskImageTest, TogglingTwiceRestoresEveryObjectAndAGoneEntryIsSkipped) {
    Engine::GameObject* a = Engine::GameObject::Create("A");
    Engine::GameObject* b = Engine::GameObject::Create("B");
    Engine::GameObject* gone = Engine::GameObject::Create("Gone");
    // One object starts active and one inactive, so a toggle that set a common state instead of
    // flipping each would fail.
    b->SetActive(false);
    auto* toggle = Engine::GameObject::Create("Toggle")->AddComponent<ToggleButtonsOnClick>();
    // The list holds an empty entry from the start and another whose object is destroyed before
    // the first toggle; both must be passed over without stopping the rest.
    toggle->m_buttonsToToggle = {a, b, gone, {}};
    Engine::Object::DestroyImmediate(gone);
    toggle->ToggleButtons();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    toggle->ToggleButtons();
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());

    auto* single = toggle->GetGameObject()->AddComponent<SceneObjectActiveToggleButton>();
    single->ToggleActive(b);
    EXPECT_TRUE(b->ActiveSelf());
    // Has no expectation of its own: the call just has to return.
    single->ToggleActive(nullptr);
}

TEST_F(MaskImageTest, ADragOnABlockedElementLeavesTheScrollViewWhereItIs) {
    Engine::RectTransform* view = MakeRect("Scroll", canvas, 100, 100, 400, 400);
    view->GetGameObject()->AddComponent<Engine::Image>();
    auto* scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
    scroll->SetInertia(false);
    // The content covers y -500 to 500 of the canvas, level with the view's top and with 600 units
    // hidden below. An upward drag would therefore have room to move it, so a position that stays
    // put is the blocker's doing.
    Engine::RectTransform* content = MakeRect("Content", view, 0, -600, 400, 1000);
    scroll->SetContent(content);
    // In canvas terms this covers y 200 to 400, so the press at (300, 300) lands on it.
    Engine::RectTransform* lifted = MakeRect("Lifted", content, 0, 700, 400, 200);
    lifted->GetGameObject()->AddComponent<Engine::Image>();
    lifted->GetGameObject()->AddComponent<DragInputBlocker>();
    Step();
    const Engine::Vector2 start = content->AnchoredPosition();
    // The first height presses and the others move, 100 units in total, with a frame after each so
    // that the events are handled one by one.
    for (float y : {300.0f, 340.0f, 400.0f}) {
        if (y == 300.0f)
            Engine::Pointer::Down({300, y});
        else
            Engine::Pointer::Move({300, y});
        Step();
    }
    Engine::Pointer::Up({300, 400});
    Step();
    EXPECT_EQ(content->AnchoredPosition(), start);
}

}  // namespace
