/*
 * Checks the draw commands the interface emits and the DrawList that carries them to a backend.
 * Scene tests build canvases, images and labels, step once so that layout and emission run, and
 * read the commands from DrawList::Current(); they fetch them again after a further step, because
 * a change can replace the stored block. Other tests fill lists by hand to fix the order by pass
 * and the sharing of a block between its holders. The last test compares single commands by what
 * they show, leaving their source and sorting order out.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Mask.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "UiTestSupport.h"

using namespace Engine;
using Names = std::vector<std::string>;

namespace {

class DrawListTest : public UiTestSupport::UiTest {
public:
    // Gives the source names of the current commands in drawing order. Clip commands get a prefix,
    // so a mask on View reads as push:View, its children, pop:View.
    Names DrawnNames() {
        Names names;
        for (const auto& cmd : DrawList::Current().Commands()) {
            std::string prefix = cmd.kind == DrawKind::PushClip ? "push:" : cmd.kind == DrawKind::PopClip ? "pop:" : "";
            names.push_back(prefix + cmd.sourceName);
        }
        return names;
    }
};

TEST_F(DrawListTest, NestedCanvasesDrawInlineUnlessTheyOverrideSorting) {
    Canvas* back = MakeCanvas("Back", 5);
    Canvas* front = MakeCanvas("Front", 1);
    MakeImage("F1", front->GetTransform(), 0, 0, 10, 10);
    Image* b1 = MakeImage("B1", back->GetTransform(), 0, 0, 10, 10);
    MakeImage("B1a", b1->GetTransform(), 0, 0, 10, 10);
    // Inline nested canvas: drawn in hierarchy order with its parent.
    Canvas* inlineCanvas = MakeCanvas("Inline", 100, back->GetTransform());
    // With overriding off, the order of 100 has no effect and I1 stays between B1a and B2, where
    // the hierarchy puts it.
    inlineCanvas->SetOverrideSorting(false);
    MakeImage("I1", inlineCanvas->GetTransform(), 0, 0, 10, 10);
    // Overriding nested canvases take their own place among the root canvases.
    Canvas* popup = MakeCanvas("Popup", 3, back->GetTransform());
    MakeImage("P1", popup->GetTransform(), 0, 0, 10, 10);
    Canvas* tooltip = MakeCanvas("Tooltip", 5, front->GetTransform());
    MakeImage("T1", tooltip->GetTransform(), 0, 0, 10, 10);
    MakeImage("B2", back->GetTransform(), 0, 0, 10, 10);
    Step();
    // Orders: Front 1, Popup 3, Back 5, Tooltip 5 (a tie, broken by hierarchy: Back's
    // tree was created first).
    EXPECT_EQ(DrawnNames(), (Names{"F1", "P1", "B1", "B1a", "I1", "B2", "T1"}));

    // Disabling the popup removes P1. Order 0 puts Back before Front's 1, and the inline canvas
    // moves along with it.
    popup->SetEnabled(false);
    back->SetSortingOrder(0);
    Step();
    EXPECT_EQ(DrawnNames(), (Names{"B1", "B1a", "I1", "B2", "F1", "T1"}));

    // A disabled root hides its nested canvases too.
    front->SetEnabled(false);
    Step();
    EXPECT_EQ(DrawnNames(), (Names{"B1", "B1a", "I1", "B2"}));
}

TEST_F(DrawListTest, MasksClipTheirChildrenAndHiddenMaskGraphicsAreNotDrawn) {
    Canvas* root = MakeCanvas("Root");
    Image* view = MakeImage("View", root->GetTransform(), 0, 0, 100, 100);
    // Hiding the mask's graphic drops View's own image but not the clip: the push still carries
    // View's rectangle.
    view->GetGameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    MakeImage("Item", view->GetTransform(), 0, 0, 10, 10);
    // A sibling of the mask, so it comes after the pop and is not clipped.
    MakeImage("After", root->GetTransform(), 0, 0, 10, 10);
    Step();
    EXPECT_EQ(DrawnNames(), (Names{"push:View", "Item", "pop:View", "After"}));
    const auto& push = DrawList::Current().Commands().front();
    EXPECT_EQ(push.Bounds(), Rect(0, 0, 100, 100));
}

TEST_F(DrawListTest, GroupAlphaTintAndInactiveObjectsShapeWhatIsEmitted) {
    Canvas* root = MakeCanvas("Root");
    Image* panel = MakeImage("Panel", root->GetTransform(), 10, 20, 100, 50);
    // A group multiplies the alpha of what is under it, its own object's image included: 0.8 * 0.5
    // = 0.4.
    panel->SetColor(Color(1, 0, 0, 0.8f));
    panel->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* icon = MakeImage("Icon", panel->GetTransform(), 0, 0, 10, 10);
    auto* inner = icon->GetGameObject()->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    // Cuts the icon off from the panel's group. It comes out at 0.5; with the parent's counted in
    // it would be 0.25.
    inner->SetIgnoreParentGroups(true);
    MakeImage("Hidden", panel->GetTransform(), 0, 0, 10, 10)->GetGameObject()->SetActive(false);
    MakeImage("Transparent", root->GetTransform(), 0, 0, 10, 10)->SetAlpha(0.0f);
    Step();
    const auto& cmds = DrawList::Current().Commands();
    // Neither the inactive image nor the fully transparent one yields a command, which leaves two.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Rect);
    EXPECT_EQ(cmds[0].color, Color(1, 0, 0, 0.4f));
    EXPECT_EQ(cmds[0].Bounds(), Rect(10, 20, 100, 50));
    EXPECT_EQ(cmds[1].color, Color(1, 1, 1, 0.5f));
}

// A sliced image's border reaches as far on the screen as its sprite's pixels do in canvas
// units: the canvas's scale, every scale between it and the image, over the sprite's pixels per
// unit against the canvas's reference.
TEST_F(DrawListTest, ASlicedImagesBorderScalesWithItsCanvasAndItsSprite) {
    Sprite plain;
    plain.name = "DrawListTest/Plain";
    plain.size = Vector2(64, 32);
    plain.border = Vector4(4, 4, 4, 4);
    SpriteRegistry::Register(plain);
    Sprite dense = plain;
    dense.name = "DrawListTest/Dense";
    // Twice as dense as the plain sprite, so its border covers half the distance: 3.0 becomes 1.5.
    dense.pixelsPerUnit = 200.0f;
    SpriteRegistry::Register(dense);
    Canvas* root = MakeCanvas("Root");
    root->SetScaleFactor(3.0f);
    Image* big = MakeImage("Plain", root->GetTransform(), 0, 0, 100, 50);
    big->SetSprite("DrawListTest/Plain");
    big->SetType(Image::Type::Sliced);
    Image* sharp = MakeImage("Dense", root->GetTransform(), 0, 100, 100, 50);
    sharp->SetSprite("DrawListTest/Dense");
    sharp->SetType(Image::Type::Sliced);
    RectTransform* half = MakeRect("Half", root->GetTransform(), 0, 200, 100, 50);
    // The scales multiply down the hierarchy: the canvas's 3.0 by this 0.5 gives 1.5.
    half->SetLocalScale(Vector3(0.5f, 0.5f, 1.0f));
    Image* small = MakeImage("Small", half, 0, 0, 100, 50);
    small->SetSprite("DrawListTest/Plain");
    small->SetType(Image::Type::Sliced);
    // The type is left unset here, so the command carries an empty border though the sprite has
    // one.
    Image* simple = MakeImage("Simple", root->GetTransform(), 0, 300, 100, 50);
    simple->SetSprite("DrawListTest/Plain");
    Step();
    const auto& cmds = DrawList::Current().Commands();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_FLOAT_EQ(cmds[0].borderScale, 3.0f);
    EXPECT_FLOAT_EQ(cmds[1].borderScale, 1.5f) << "twice the pixels a unit";
    EXPECT_FLOAT_EQ(cmds[2].borderScale, 1.5f) << "under a parent at half size";
    EXPECT_EQ(cmds[3].border, Vector4()) << "a simple image has no border to scale";
    // Moved, the image's command follows its rect and keeps its border's share.
    half->SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    Step();
    // With the parent at full size the canvas's 3.0 alone is left.
    EXPECT_FLOAT_EQ(DrawList::Current().Commands()[2].borderScale, 3.0f);
}

TEST_F(DrawListTest, SpritesAndTextCarryWhatTheBackendNeeds) {
    Sprite sprite;
    sprite.name = "DrawListTest/Frame";
    sprite.size = Vector2(64, 32);
    sprite.border = Vector4(4, 4, 4, 4);
    SpriteRegistry::Register(sprite);
    Canvas* root = MakeCanvas("Root");
    Image* frame = MakeImage("Frame", root->GetTransform(), 0, 0, 200, 100);
    frame->SetSprite("DrawListTest/Frame");
    frame->SetType(Image::Type::Sliced);
    Image* bar = MakeImage("Bar", root->GetTransform(), 0, 0, 200, 10);
    // A filled image without a sprite still passes its fill method and amount on.
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillAmount(0.25f);
    auto* label = RectTransform::Create("Label", root->GetTransform())->GetGameObject()->AddComponent<RichTextLabel>();
    label->SetText("Hi <color=#FF0000FF>there</color>");
    // The limit counts shown characters and not the markup: "Hi " takes three of the five, which
    // leaves "th" of the coloured run.
    label->SetMaxVisibleCharacters(5);
    Step();
    const auto& cmds = DrawList::Current().Commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Sprite);
    EXPECT_EQ(cmds[0].sprite, "DrawListTest/Frame");
    EXPECT_EQ(cmds[0].border, Vector4(4, 4, 4, 4));
    EXPECT_EQ(cmds[1].fill, DrawFill::Horizontal);
    EXPECT_FLOAT_EQ(cmds[1].fillAmount, 0.25f);
    ASSERT_EQ(cmds[2].runs.size(), 2u);
    EXPECT_EQ(cmds[2].runs[0].text, "Hi ");
    EXPECT_EQ(cmds[2].runs[1].text, "th");
    EXPECT_EQ(cmds[2].runs[1].color, Color::Red());
}

TEST_F(DrawListTest, ACanvasScalingWithTheScreenScalesWhatItDrawsTextIncluded) {
    // factor is the expected canvas scale. Expand takes the smaller of the width and height ratios
    // and Shrink the larger: 1280 x 1024 gives 1.0 and 1.42. MatchWidthOrHeight goes from the
    // width ratio at 0 to the height ratio at 1 on a logarithmic scale, so ratios 2 and 1 at 0.5
    // give the square root of 2, about 1.414, and not 1.5.
    struct Case {
        ScreenMatchMode mode;
        float match;
        int width, height;
        float factor;
    };
    // Against a 1280 x 720 reference.
    const Case cases[] = {
        {ScreenMatchMode::Expand, 0.0f, 1920, 1080, 1.5f},   {ScreenMatchMode::Expand, 0.0f, 1280, 1024, 1.0f},
        {ScreenMatchMode::Expand, 0.0f, 1024, 576, 0.8f},    {ScreenMatchMode::Shrink, 0.0f, 1280, 1024, 1024.0f / 720.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2560, 720, 2.0f}, {ScreenMatchMode::MatchWidthOrHeight, 1.0f, 2560, 720, 1.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2560, 720, 1.41421356f},
    };
    Canvas* root = MakeCanvas("Root");
    auto* label = RectTransform::Create("Label", root->GetTransform())->GetGameObject()->AddComponent<RichTextLabel>();
    label->SetText("Hi");
    label->SetFontSize(20.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CanvasScaling scaling;
        scaling.mode = CanvasScaleMode::ScaleWithScreenSize;
        scaling.referenceResolution = {1280.0f, 720.0f};
        scaling.screenMatchMode = c.mode;
        scaling.matchWidthOrHeight = c.match;
        root->SetScaling(scaling);
        Screen::SetSize(c.width, c.height);
        Step();
        EXPECT_NEAR(root->ScaleFactor(), c.factor, 1e-4f);
        // The canvas's rectangle is in its own units, so it shrinks as the factor grows: 1920
        // pixels at 1.5 make 1280 units.
        EXPECT_NEAR(root->GetRectTransform()->GetRect().width * c.factor, static_cast<float>(c.width), 0.01f);
        const auto& cmds = DrawList::Current().Commands();
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_NEAR(cmds[0].fontSize, 20.0f * c.factor, 1e-3f) << "the text is drawn at the canvas's scale";
    }
    // The interface's default reaches a canvas without scaling of its own; setting a factor
    // gives constant pixel size again.
    Canvas* other = MakeCanvas("Other");
    CanvasScaling everywhere;
    everywhere.mode = CanvasScaleMode::ScaleWithScreenSize;
    everywhere.referenceResolution = {640.0f, 360.0f};
    everywhere.screenMatchMode = ScreenMatchMode::Expand;
    // Both ratios against 640 x 360 are 2, so Other takes 2.0 from the default.
    UiSystem::Current()->SetDefaultCanvasScaling(everywhere);
    Screen::SetSize(1280, 720);
    Step();
    EXPECT_FLOAT_EQ(other->ScaleFactor(), 2.0f);
    other->SetScaleFactor(1.0f);
    Step();
    EXPECT_FLOAT_EQ(other->ScaleFactor(), 1.0f);
    // A label shrunk to nothing draws nothing.
    label->GetTransform()->SetLocalScale(Vector3::Zero());
    Step();
    for (const auto& cmd : DrawList::Current().Commands()) EXPECT_NE(cmd.sourceName, "Label");
}

TEST_F(DrawListTest, OverlayIsDrawnAfterTheWorldWhateverTheOrderOfEmission) {
    DrawList list;
    DrawCommand overlay;
    // The pass is left at its default, which sorts after World. It is added first, so keeping the
    // order of adding would fail.
    overlay.sourceName = "overlay";
    DrawCommand world;
    world.pass = DrawPass::World;
    world.sourceName = "world";
    list.Add(overlay);
    list.Add(world);
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].sourceName, "world");
    EXPECT_EQ(list.Commands()[1].sourceName, "overlay");
}

TEST_F(DrawListTest, AKeptBlockIsReadInPlaceUntilSomethingElseIsAdded) {
    auto command = [](const char* name, DrawPass pass) {
        DrawCommand c;
        c.sourceName = name;
        c.pass = pass;
        return c;
    };
    auto names = [](const DrawList& list) {
        Names out;
        for (const DrawCommand& c : list.Commands()) out.push_back(c.sourceName);
        return out;
    };
    auto block = std::make_shared<const std::vector<DrawCommand>>(
            std::vector<DrawCommand>{command("a", DrawPass::World), command("b", DrawPass::Overlay)});
    DrawList list;
    list.Append(block);
    EXPECT_EQ(list.Size(), 2u);
    // The same address shows that the list reads the block itself, which works while it is the
    // sole content and already in pass order.
    EXPECT_EQ(&list.Commands(), block.get());
    // Added after the block: a copy, in the order of adding, sorted by pass.
    list.Add(command("c", DrawPass::World));
    // Sorting is stable: a and c are both World and keep the order of adding, and b as Overlay
    // follows. The shared block is const, so the list has to work on a copy.
    EXPECT_EQ(names(list), (Names{"a", "c", "b"}));
    EXPECT_EQ(block->size(), 2u);
    // A block after other commands, and one out of pass order.
    DrawList second;
    second.Add(command("first", DrawPass::Overlay));
    second.Append(block);
    EXPECT_EQ(names(second), (Names{"a", "first", "b"}));
    DrawList third;
    third.Append(std::make_shared<const std::vector<DrawCommand>>(
            std::vector<DrawCommand>{command("over", DrawPass::Overlay), command("under", DrawPass::World)}));
    EXPECT_EQ(names(third), (Names{"under", "over"}));
    // TakeCommands hands the commands over and leaves the list empty.
    EXPECT_EQ(third.TakeCommands().size(), 2u);
    EXPECT_EQ(third.Size(), 0u);
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    // The test's own pointer is the last one left: list let go on Clear, and second holds copies.
    EXPECT_EQ(block.use_count(), 1);
}

TEST_F(DrawListTest, AListHeldFromAnEarlierFrameKeepsWhatItShowed) {
    Canvas* root = MakeCanvas("Root");
    Image* moving = MakeImage("Moving", root->GetTransform(), 0, 0, 10, 10);
    MakeImage("Still", root->GetTransform(), 50, 50, 10, 10);
    Step();
    DrawList held;
    UiSystem::Current()->EmitDraw(held);
    // A copy of the values, taken before the move, to compare the held list against.
    const std::vector<DrawCommand> before = held.Commands();
    moving->GetRectTransform()->SetAnchoredPosition(Vector2(30, 0));
    Step();
    ASSERT_EQ(held.Size(), before.size());
    // The interface must not write into commands that held still shows; the new position turns up
    // in the current list alone.
    EXPECT_EQ(held.Commands()[0].Bounds(), before[0].Bounds());
    EXPECT_EQ(DrawList::Current().Commands()[0].Bounds(), Rect(30, 0, 10, 10));
}

TEST_F(DrawListTest, ABackendHoldingTheBlockSeesTheSameOneUntilTheInterfaceChanges) {
    Canvas* root = MakeCanvas("Root");
    Image* tinted = MakeImage("Tinted", root->GetTransform(), 0, 0, 10, 10);
    Step();
    // Holding this pointer is what obliges the interface to leave the block as it is. A reader can
    // then tell from an unchanged pointer that there is nothing new to draw.
    auto held = DrawList::Current().Block();
    ASSERT_NE(held, nullptr);
    Step();
    EXPECT_EQ(DrawList::Current().Block(), held) << "nothing changed: the very block again";

    // Changed in place while the backend holds the block: a new block, the held one intact.
    tinted->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    Step();
    auto changed = DrawList::Current().Block();
    ASSERT_NE(changed, nullptr);
    EXPECT_NE(changed, held);
    EXPECT_EQ(held->front().color, Color::White());
    EXPECT_EQ(changed->front().color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    // Laid out anew while held: again a new block.
    held = changed;
    MakeImage("Added", root->GetTransform(), 20, 0, 10, 10);
    Step();
    EXPECT_NE(DrawList::Current().Block(), held);
    // The held block still has its one command, while the current list has the added image as
    // well.
    EXPECT_EQ(held->size(), 1u);

    // A list of commands of its own has no block to hold.
    DrawList own;
    own.Add(DrawCommand{});
    EXPECT_EQ(own.Block(), nullptr);
}

TEST(DrawCommandTest, ACommandDrawsLikeAnotherUnlessSomethingItShowsDiffers) {
    DrawCommand base;
    base.kind = DrawKind::Text;
    base.corners = {Vector3(0, 0, 0), Vector3(0, 10, 0), Vector3(10, 10, 0), Vector3(10, 0, 0)};
    // One run must exist, since some of the cases edit runs[0].
    base.runs.emplace_back();
    base.runs[0].text = "Go";
    base.fontSize = 20.0f;
    struct Case {
        const char* what;
        std::function<void(DrawCommand&)> change;
        bool drawsLike;
    };
    // A case changes one trait of base, so a failure names the field that DrawsLike treats
    // wrongly. A new field that affects the picture needs a case of its own here, as an unlisted
    // one goes unnoticed. Where a command came from and how it was sorted do not alter what it
    // shows.
    const Case cases[] = {
        {"nothing", [](DrawCommand&) {}, true},
        {"the sorting order", [](DrawCommand& c) { c.sortingOrder = 3; }, true},
        {"the source", [](DrawCommand& c) { c.sourceId = 9, c.sourceName = "Other"; }, true},
        {"the kind", [](DrawCommand& c) { c.kind = DrawKind::Rect; }, false},
        {"the pass", [](DrawCommand& c) { c.pass = DrawPass::World; }, false},
        {"a corner", [](DrawCommand& c) { c.corners[2].x = 11.0f; }, false},
        {"the colour", [](DrawCommand& c) { c.color.a = 0.5f; }, false},
        {"a corner colour", [](DrawCommand& c) { c.cornerColors[1] = Color(1, 1, 1, 0); }, false},
        {"the sprite", [](DrawCommand& c) { c.sprite = "Icon"; }, false},
        {"the texture", [](DrawCommand& c) { c.texture = "Sheet"; }, false},
        {"the uv", [](DrawCommand& c) { c.uv.z = 0.5f; }, false},
        {"the border", [](DrawCommand& c) { c.border.x = 4.0f; }, false},
        {"the border's scale", [](DrawCommand& c) { c.borderScale = 2.0f; }, false},
        {"the fill", [](DrawCommand& c) { c.fill = DrawFill::Radial360; }, false},
        {"the fill amount", [](DrawCommand& c) { c.fillAmount = 0.25f; }, false},
        {"the fill origin", [](DrawCommand& c) { c.fillOrigin = 1; }, false},
        {"the fill direction", [](DrawCommand& c) { c.fillClockwise = false; }, false},
        {"the material", [](DrawCommand& c) { c.material = "Glow"; }, false},
        {"a run's text", [](DrawCommand& c) { c.runs[0].text = "Stop"; }, false},
        {"a run's colour", [](DrawCommand& c) { c.runs[0].color = Color(1, 0, 0, 1); }, false},
        {"a run more", [](DrawCommand& c) { c.runs.emplace_back(); }, false},
        {"a run made a sprite", [](DrawCommand& c) { c.runs[0].isSprite = true; }, false},
        {"the font size", [](DrawCommand& c) { c.fontSize = 24.0f; }, false},
        {"the alignment", [](DrawCommand& c) { c.alignment = 4; }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        DrawCommand changed = base;
        c.change(changed);
        // Checked both ways round, as the comparison has to be symmetric.
        EXPECT_EQ(changed.DrawsLike(base), c.drawsLike) << c.what;
        EXPECT_EQ(base.DrawsLike(changed), c.drawsLike) << c.what;
    }
}

}  // namespace
