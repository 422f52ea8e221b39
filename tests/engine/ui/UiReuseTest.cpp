/*
 * Checks that an interface reusing its layout, drawing order and draw commands from frame to frame
 * shows what a full rebuild would show. The fixture builds one tree with several separate layout
 * parts; a test changes something, runs Step and compares Observe on the current draw list with
 * FromScratch, which lays out and emits the same live tree anew. Counters in the two counting
 * classes, in UiSystem and in SceneChanges show how much work a change cost. They have to be
 * compared before FromScratch runs, since it does that work itself, and frames are stepped after
 * it before counting goes on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <sstream>

#include "engine/core/SceneChanges.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRoles.h"
#include "engine/ui/UiSystem.h"
#include "UiTestSupport.h"

using namespace Engine;

namespace {

// A layout element that counts the layout passes it takes part in.
class CountingElement : public LayoutElement {
public:
    // Raised in the horizontal input step only, which stands for the whole pass: a pass that asks
    // for both axes adds one, not two.
    int passes = 0;
    void CalculateLayoutInputHorizontal() override { ++passes; }
};

// An image of a class of the game's own, which the interface knows nothing of: it is drawn
// again whenever its rect moves. It counts how often it is drawn.
class CountingImage : public Image {
public:
    int draws = 0;
    void AddDrawCommands(DrawList& list, const GraphicDrawState& state) const override {
        // Drawing is const in the base class, hence the cast. The object is created non-const by
        // AddComponent, so writing to it this way is allowed.
        ++const_cast<CountingImage*>(this)->draws;
        Image::AddDrawCommands(list, state);
    }
};

// A list of rows under a canvas: each row a horizontal group of an image, a label and a
// fitted badge; a masked panel with a group alpha; a grid of cards, each a vertical group
// holding a label; a nested canvas. The state compared is every rect's world corners, the
// whole draw list and the hits at a few points.
struct Change;

// Change is only declared at this point, because the two types need each other: a change is
// applied to this fixture, and the fixture is parameterised by a change. The TEST_F tests below
// share the tree but run without a parameter, so they must not call GetParam.
class UiReuseTest : public UiTestSupport::UiTest, public ::testing::WithParamInterface<Change> {
public:
    // The screen size is shared by the whole program and one of the changes sets it to 1000 x 900;
    // without this, later tests would start with that size.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
    void SetUp() override {
        canvas = MakeCanvas("Canvas");
        // The list covers x from 10 to 410 and y from 10 to 610. Two of the points Observe
        // hit-tests, (15, 15) and (60, 30), lie in it.
        list = MakeRect("List", canvas->GetTransform(), 10, 10, 400, 600);
        auto* vertical = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        // AChangeToTheValueAlreadyHeldCountsNothing sets this same 3 again and expects no change
        // to be counted, so the two numbers have to be altered together.
        vertical->SetSpacing(3);
        vertical->SetChildControlHeight(true);
        vertical->SetChildControlWidth(true);
        for (int i = 0; i < 4; ++i) {
            auto* row = RectTransform::Create("Row" + std::to_string(i), list);
            row->GetGameObject()->AddComponent<Image>();
            auto* h = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
            h->SetPadding({2, 2, 1, 1});
            h->SetChildControlWidth(true);
            h->SetChildControlHeight(true);
            rows.push_back(row);
            auto* icon = RectTransform::Create("Icon" + std::to_string(i), row);
            icons.push_back(icon->GetGameObject()->AddComponent<Image>());
            auto* element = icon->GetGameObject()->AddComponent<LayoutElement>();
            element->SetPreferredWidth(20);
            element->SetPreferredHeight(20);
            elements.push_back(element);
            auto* name = RectTransform::Create("Label" + std::to_string(i), row);
            labels.push_back(name->GetGameObject()->AddComponent<RichTextLabel>());
            labels.back()->SetText("Row " + std::to_string(i));
            auto* badge = RectTransform::Create("Badge" + std::to_string(i), row);
            badge->GetGameObject()->AddComponent<Image>();
            // A group within a row's group within the list's: a change to a pip has to travel
            // through three levels of layout to reach the list.
            badge->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
            auto* pip = RectTransform::Create("Pip" + std::to_string(i), badge);
            pip->GetGameObject()->AddComponent<Image>();
            pip->GetGameObject()->AddComponent<LayoutElement>()->SetMinWidth(8);
        }
        // Sits on row 0 itself, so its count tells whether that row took part in a layout,
        // whichever row the change was made in.
        counter = rows[0]->GetGameObject()->AddComponent<CountingElement>();
        Image* panel = MakeImage("Panel", canvas->GetTransform(), 500, 100, 200, 200);
        mask = panel->GetGameObject()->AddComponent<Mask>();
        group = panel->GetGameObject()->AddComponent<CanvasGroup>();
        // Positions are relative to the parent, so this image covers 650 to 750 by 250 to 350 and
        // sticks out of the panel, which ends at 700 by 300. The mask therefore has something to
        // cut off, and the point (660, 260) in Observe falls in the part that both share.
        panelChild = MakeImage("Inside", panel->GetTransform(), 150, 150, 100, 100);
        auto* fitted = RectTransform::Create("Fitted", panel->GetTransform());
        // The fitter and its label make a layout part of their own under the panel, where no group
        // places them. Text set here should leave the list and the grid alone.
        fitter = fitted->GetGameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        fittedLabel = fitted->GetGameObject()->AddComponent<RichTextLabel>();
        fittedLabel->SetText("Fitted");
        auto* cardsRect = MakeRect("Cards", canvas->GetTransform(), 700, 450, 300, 200);
        grid = cardsRect->GetGameObject()->AddComponent<GridLayoutGroup>();
        // Three cells of 90 with two gaps of 4 take 278 of the 300 available. The change to cells
        // of 120 needs 368 and no longer fits side by side, so it moves cards as well as resizing
        // them.
        grid->SetCellSize(Vector2(90, 60));
        grid->SetSpacing(Vector2(4, 4));
        for (int i = 0; i < 3; ++i) {
            auto* card = RectTransform::Create("Card" + std::to_string(i), cardsRect);
            card->GetGameObject()->AddComponent<Image>();
            auto* vertical = card->GetGameObject()->AddComponent<VerticalLayoutGroup>();
            vertical->SetChildControlWidth(true);
            vertical->SetChildControlHeight(true);
            cards.push_back(card);
            auto* label = RectTransform::Create("CardLabel" + std::to_string(i), card);
            cardLabels.push_back(label->GetGameObject()->AddComponent<RichTextLabel>());
            cardLabels.back()->SetText("Card " + std::to_string(i));
        }
        // The grid's counterpart of the counter on row 0; the two together tell which of the two
        // layout parts was laid out again.
        cardCounter = cards[0]->GetGameObject()->AddComponent<CountingElement>();
        nested = MakeCanvas("Nested", 2, canvas->GetTransform());
        onNested = MakeImage("OnNested", nested->GetTransform(), 900, 300, 50, 50);
        // Stands directly under the canvas, outside the groups and the masked panel, so that
        // moving or fading those gives no reason to draw it again.
        counted = MakeRect("Counted", canvas->GetTransform(), 1000, 20, 40, 40)->GetGameObject()->AddComponent<CountingImage>();
        // The first step lays out and draws the new tree, the second runs with nothing changed.
        // Tests thus begin from a frame that had something to reuse.
        Step();
        Step();
    }

    // Lets a change run a frame between two of its parts, so that the second part meets results
    // already kept from the first.
    void Frame() { Step(); }

    // Puts a draw command into text, so that a mismatch can be read in the test's output. Only
    // what is written here is compared: sourceId, for one, is not. Numbers are streamed with the
    // default six significant digits, so tiny rounding differences vanish: 1000.001 and 1000.002
    // both read 1000.
    std::string Describe(const DrawCommand& c) {
        std::ostringstream out;
        out << static_cast<int>(c.kind) << '|' << static_cast<int>(c.pass) << '|' << c.sourceName << '|';
        for (const Vector3& v : c.corners) out << v.x << ',' << v.y << ',' << v.z << ';';
        out << c.color.r << ',' << c.color.g << ',' << c.color.b << ',' << c.color.a << '|' << c.sprite << '|'
            << c.material << '|' << c.fontSize << '|' << c.sortingOrder << '|' << static_cast<int>(c.fill) << '|'
            << c.fillAmount << '|';
        // A run adds its text, its inline sprite and its alpha, so a faded label shows up here
        // even when the command's own colour is the same.
        for (const TextRun& r : c.runs) out << r.text << '/' << r.sprite << '/' << r.color.a << ';';
        return out.str();
    }

    // What the interface looks like now, read through the frame's own results.
    std::vector<std::string> Observe(const DrawList& drawn) {
        std::vector<std::string> seen;
        // Goes depth first from the main canvas, a parent before its children in sibling order, so
        // a changed order shows as well as a changed rect. A transform that is no rect adds no
        // line, but its children are still visited. Objects are not asked whether they are active.
        // A canvas that hangs elsewhere, as in the test of a canvas in the world, is seen only
        // through its draw commands.
        std::function<void(Transform*)> walk = [&](Transform* t) {
            if (auto* rect = AsRectTransform(t)) {
                std::ostringstream out;
                out << t->GetGameObject()->Name() << ':';
                for (const Vector3& v : rect->GetWorldCorners()) out << v.x << ',' << v.y << ';';
                seen.push_back(out.str());
            }
            for (std::size_t i = 0; i < t->ChildCount(); ++i) walk(t->GetChild(i));
        };
        walk(canvas->GetTransform());
        for (const DrawCommand& c : drawn.Commands()) seen.push_back(Describe(c));
        // (660, 260) lies where the panel and its child overlap, and (920, 320) in the image on
        // the nested canvas, which covers 900 to 950 by 300 to 350. Hits are added in the order
        // they are returned, so a wrong order at one point is a difference too.
        for (Vector2 at : {Vector2(15, 15), Vector2(60, 30), Vector2(660, 260), Vector2(920, 320)})
            for (const RaycastResult& hit : EventSystem::Current()->RaycastAll(at))
                seen.push_back("hit:" + hit.gameObject->Name());
        return seen;
    }

    // The same tree laid out, drawn and hit-tested from scratch, reusing nothing.
    std::vector<std::string> FromScratch() {
        UiSystem* ui = UiSystem::Current();
        // Needed first: without it the layout and emission below could take over the very results
        // they are meant to check.
        ui->Invalidate();
        ui->UpdateLayout();
        // A list of its own, so that the frame's current draw list is not written to by the
        // comparison.
        DrawList fresh;
        ui->EmitDraw(fresh);
        std::vector<std::string> seen = Observe(fresh);
        // Dropped again, so that the next frame does not build on what was made here. That frame
        // does the full work, and a test that counts work afterwards has to let it go by first.
        ui->Invalidate();
        return seen;
    }

    Canvas* canvas = nullptr;
    Canvas* nested = nullptr;
    RectTransform* list = nullptr;
    // These vectors are indexed by the number in the object's name, so rows[2], icons[2] and
    // labels[2] belong together. The pointers own nothing: after a change that destroys or moves
    // an object, its entry still holds the old address, and a destroyed one must not be used again
    // in that test.
    std::vector<RectTransform*> rows;
    std::vector<Image*> icons;
    std::vector<LayoutElement*> elements;
    std::vector<RichTextLabel*> labels;
    CountingElement* counter = nullptr;
    Mask* mask = nullptr;
    CanvasGroup* group = nullptr;
    Image* panelChild = nullptr;
    ContentSizeFitter* fitter = nullptr;
    RichTextLabel* fittedLabel = nullptr;
    GridLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> cards;
    std::vector<RichTextLabel*> cardLabels;
    CountingElement* cardCounter = nullptr;
    Image* onNested = nullptr;
    CountingImage* counted = nullptr;
};

// One row of the table below. The name becomes part of the test's name with everything but letters
// and digits removed, so two names have to differ in more than spaces and punctuation.
struct Change {
    const char* name;
    std::function<void(UiReuseTest&)> apply;
};

// Each entry runs as a test of its own on a newly built tree, so entries do not affect one
// another. Those that call Frame are about the order of events: something is drawn and kept first,
// then changed again. A new setter or kind of change in the interface is covered by adding an
// entry here.
const Change kChanges[] = {
        {"text", [](UiReuseTest& t) { t.labels[1]->SetText("A much longer label than before"); }},
        {"font size", [](UiReuseTest& t) { t.labels[2]->SetFontSize(30); }},
        {"colour", [](UiReuseTest& t) { t.icons[0]->SetColor(Color(1, 0, 0, 1)); }},
        {"transparent", [](UiReuseTest& t) { t.icons[3]->SetAlpha(0); }},
        {"sprite type", [](UiReuseTest& t) { t.icons[2]->SetType(Image::Type::Filled); }},
        {"fill", [](UiReuseTest& t) {
             // Both the kind of fill and the amount are part of the text Describe makes, so a
             // command kept with either old value would differ.
             t.icons[2]->SetType(Image::Type::Filled);
             t.icons[2]->SetFillAmount(0.25f);
         }},
        {"material", [](UiReuseTest& t) { t.icons[1]->SetMaterialName("Glow"); }},
        {"raycast target", [](UiReuseTest& t) { t.icons[0]->SetRaycastTarget(false); }},
        {"size delta", [](UiReuseTest& t) { t.list->SetSizeDelta(Vector2(300, 500)); }},
        {"anchors", [](UiReuseTest& t) { t.list->SetAnchors(Vector2(0, 0), Vector2(0.5f, 1)); }},
        {"pivot", [](UiReuseTest& t) { t.panelChild->GetRectTransform()->SetPivot(Vector2(1, 1)); }},
        {"anchored position", [](UiReuseTest& t) { t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(5, 5)); }},
        {"local scale", [](UiReuseTest& t) { t.list->SetLocalScale(Vector3(2, 2, 1)); }},
        {"local rotation", [](UiReuseTest& t) { t.list->SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
        {"reparent", [](UiReuseTest& t) { t.icons[0]->GetTransform()->SetParent(t.rows[2], false); }},
        {"sibling order", [](UiReuseTest& t) { t.rows[3]->SetAsFirstSibling(); }},
        {"deactivate", [](UiReuseTest& t) { t.rows[1]->GetGameObject()->SetActive(false); }},
        {"disable graphic", [](UiReuseTest& t) { t.icons[1]->SetEnabled(false); }},
        {"disable group", [](UiReuseTest& t) { t.list->GetGameObject()->GetComponent<VerticalLayoutGroup>()->SetEnabled(false); }},
        {"new element", [](UiReuseTest& t) { UiReuseTest::MakeImage("Added", t.rows[0], 0, 0, 30, 30); }},
        {"destroyed element", [](UiReuseTest& t) { Object::DestroyImmediate(t.rows[2]->GetGameObject()); }},
        {"group spacing", [](UiReuseTest& t) { t.list->GetGameObject()->GetComponent<VerticalLayoutGroup>()->SetSpacing(20); }},
        {"group padding", [](UiReuseTest& t) { t.rows[0]->GetGameObject()->GetComponent<HorizontalLayoutGroup>()->SetPadding({9, 9, 9, 9}); }},
        {"group alignment", [](UiReuseTest& t) {
             t.rows[0]->GetGameObject()->GetComponent<HorizontalLayoutGroup>()->SetChildAlignment(TextAnchor::MiddleRight);
         }},
        {"group reverse", [](UiReuseTest& t) {
             t.rows[1]->GetGameObject()->GetComponent<HorizontalLayoutGroup>()->SetReverseArrangement(true);
         }},
        {"element preferred size", [](UiReuseTest& t) { t.elements[1]->SetPreferredWidth(90); }},
        {"element flexible size", [](UiReuseTest& t) { t.elements[2]->SetFlexibleWidth(1); }},
        {"element ignored", [](UiReuseTest& t) { t.elements[3]->SetIgnoreLayout(true); }},
        {"fitter mode", [](UiReuseTest& t) { t.fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize); }},
        {"fitted text", [](UiReuseTest& t) { t.fittedLabel->SetText("Fitted, and longer now"); }},
        {"group alpha", [](UiReuseTest& t) { t.group->SetAlpha(0.5f); }},
        {"group blocks raycasts", [](UiReuseTest& t) { t.group->SetBlocksRaycasts(false); }},
        {"mask graphic", [](UiReuseTest& t) { t.mask->SetShowMaskGraphic(false); }},
        {"mask disabled", [](UiReuseTest& t) { t.mask->SetEnabled(false); }},
        {"sorting order", [](UiReuseTest& t) { t.nested->SetSortingOrder(-5); }},
        {"override sorting", [](UiReuseTest& t) { t.nested->SetOverrideSorting(false); }},
        {"canvas scale", [](UiReuseTest& t) { t.canvas->SetScaleFactor(2); }},
        {"raycaster disabled", [](UiReuseTest& t) {
             t.canvas->GetGameObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
         }},
        {"screen size", [](UiReuseTest&) { Screen::SetSize(1000, 900); }},
        {"reparent to another layout root", [](UiReuseTest& t) {
             // Two places change at once: the row the icon leaves has to be laid out without it,
             // and the icon is now drawn under the panel's mask and group alpha.
             t.icons[0]->GetTransform()->SetParent(t.panelChild->GetTransform(), false);
         }},
        {"reparent out of the grid", [](UiReuseTest& t) { t.cards[0]->SetParent(t.rows[1], false); }},
        {"reparent into the grid", [](UiReuseTest& t) { t.rows[3]->SetParent(t.grid->GetTransform(), false); }},
        {"reactivate", [](UiReuseTest& t) {
             // The frame runs while the row is away, and the text changes before it returns. Sizes
             // kept from when the row was last shown would fit the old text, so they must not be
             // used for the new one.
             t.rows[1]->GetGameObject()->SetActive(false);
             t.Frame();
             t.labels[1]->SetText("Changed while away, and longer");
             t.rows[1]->GetGameObject()->SetActive(true);
         }},
        {"rect moved inside a group", [](UiReuseTest& t) { t.rows[1]->SetAnchoredPosition(Vector2(50, -50)); }},
        {"rect resized inside a group", [](UiReuseTest& t) { t.labels[0]->GetRectTransform()->SetSizeDelta(Vector2(300, 90)); }},
        {"card text", [](UiReuseTest& t) { t.cardLabels[1]->SetText("A card with a long name"); }},
        {"card deactivated", [](UiReuseTest& t) { t.cards[0]->GetGameObject()->SetActive(false); }},
        {"card order", [](UiReuseTest& t) { t.cards[2]->SetAsFirstSibling(); }},
        {"card ignored by the grid", [](UiReuseTest& t) {
             // The element arrives and opts out in one go. The grid then has two cards to place
             // instead of three, while the ignored one stays in the tree and is still drawn.
             t.cards[1]->GetGameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
         }},
        {"card added", [](UiReuseTest& t) {
             // Unlike the cards from SetUp, this one has no group and no label; the grid has to
             // make room for a plain image as well.
             auto* card = RectTransform::Create("CardAdded", t.grid->GetTransform());
             card->GetGameObject()->AddComponent<Image>();
         }},
        {"card removed", [](UiReuseTest& t) { Object::DestroyImmediate(t.cards[1]->GetGameObject()); }},
        {"grid cell size", [](UiReuseTest& t) { t.grid->SetCellSize(Vector2(120, 40)); }},
        {"layout element added", [](UiReuseTest& t) {
             t.labels[3]->GetGameObject()->AddComponent<LayoutElement>()->SetMinHeight(70);
         }},
        {"layout element removed", [](UiReuseTest& t) { Object::DestroyImmediate(t.elements[0]); }},
        {"layout element disabled", [](UiReuseTest& t) { t.elements[2]->SetEnabled(false); }},
        {"world object moved", [](UiReuseTest&) {
             // Nothing of the interface changes here. The entry makes sure that a scene change
             // elsewhere does not upset what is kept.
             GameObject::Create("Car")->GetTransform()->SetPosition(Vector3(5, 6, 7));
         }},
        {"rect moved by its world position", [](UiReuseTest& t) {
             // Moves the same image as the anchored position entry, but through its world
             // position, so both ways of moving a rect have to be noticed.
             t.panelChild->GetTransform()->SetPosition(Vector3(610, 170, 0));
         }},
        {"rect rotated", [](UiReuseTest& t) { t.panelChild->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 0, 30)); }},
        {"mask moved", [](UiReuseTest& t) { t.mask->GetGameObject()->GetTransform()->SetLocalPosition(Vector3(450, 90, 0)); }},
        {"mask resized", [](UiReuseTest& t) { RectTransform::Of(t.mask->GetGameObject())->SetSizeDelta(Vector2(120, 80)); }},
        {"rect moved inside the grid", [](UiReuseTest& t) { t.cards[1]->SetAnchoredPosition(Vector2(3, 3)); }},
        {"list moved", [](UiReuseTest& t) { t.list->SetAnchoredPosition(Vector2(40, 30)); }},
        {"rect on a nested canvas moved", [](UiReuseTest& t) {
             t.onNested->GetRectTransform()->SetAnchoredPosition(Vector2(880, 310));
         }},
        {"graphic of the game's own class moved", [](UiReuseTest& t) {
             t.counted->GetRectTransform()->SetAnchoredPosition(Vector2(990, 40));
         }},
        {"moved twice, a frame apart", [](UiReuseTest& t) {
             // The frame between takes up the first move. The second has to lead to (25, 15) from
             // there: a kept command shifted from the place before both moves would end up wrong.
             t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(5, 5));
             t.Frame();
             t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(25, 15));
         }},
        {"moves and texts in one frame", [](UiReuseTest& t) {
             // Mixes changes that need different work: a moved rect and two graphics that are only
             // drawn again, and a text that needs layout. The layout for the text must not make
             // the others get lost.
             t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(5, 5));
             t.labels[2]->SetText("Row two, with a longer text");
             t.icons[1]->SetColor(Color(0, 0, 1, 1));
             t.counted->GetRectTransform()->SetAnchoredPosition(Vector2(990, 40));
         }},
        {"a move, then a structural change", [](UiReuseTest& t) {
             // Deactivating the row alters which objects are drawn, after the move has already
             // been noted. The move has to survive that.
             t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(5, 5));
             t.rows[1]->GetGameObject()->SetActive(false);
         }},
        {"a structural change, then a move", [](UiReuseTest& t) {
             // The other way round, and the new image is a child of the rect that moves, so it has
             // to be drawn at the place it has after the move.
             UiReuseTest::MakeImage("Added", t.panelChild->GetTransform(), 0, 0, 30, 30);
             t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(5, 5));
         }},
        {"a move under an object just deactivated", [](UiReuseTest& t) {
             // The child moves while its parent has just been switched off: noting the move must
             // not bring back commands of objects that are no longer shown.
             t.mask->GetGameObject()->SetActive(false);
             t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(5, 5));
         }},
        {"group faded over frames", [](UiReuseTest& t) {
             // The alpha goes through 0.8 and 0.3 to 0 with frames between. Each frame has to work
             // from the graphics' own colours; fading what was already faded would give 0.24
             // instead of 0.3 in the second.
             t.group->SetAlpha(0.8f);
             t.Frame();
             t.group->SetAlpha(0.3f);
             t.Frame();
             t.group->SetAlpha(0);
         }},
        {"group under a group", [](UiReuseTest& t) {
             // The inner group is drawn once at 0.5, then both groups change before the next
             // frame. The child's colour has to come from 0.7 and 0.9 together, whichever of the
             // two was noted first.
             auto* inner = t.panelChild->GetGameObject()->AddComponent<CanvasGroup>();
             inner->SetAlpha(0.5f);
             t.Frame();
             t.group->SetAlpha(0.7f);
             inner->SetAlpha(0.9f);
         }},
        {"group ignoring the groups above it", [](UiReuseTest& t) {
             // The outer group fades after a frame in which the inner one was already set apart.
             // The 0.2 has to reach the panel and its fitted label but stop at the child, which
             // stays at 0.6.
             auto* inner = t.panelChild->GetGameObject()->AddComponent<CanvasGroup>();
             inner->SetIgnoreParentGroups(true);
             inner->SetAlpha(0.6f);
             t.Frame();
             t.group->SetAlpha(0.2f);
         }},
        {"renamed", [](UiReuseTest& t) { t.icons[2]->GetGameObject()->SetName("Icon renamed"); }},
        {"mask renamed", [](UiReuseTest& t) { t.mask->GetGameObject()->SetName("Panel renamed"); }},
        {"text emptied", [](UiReuseTest& t) { t.labels[1]->SetText(""); }},
        {"shown again", [](UiReuseTest& t) {
             // A frame goes by with the icon fully transparent, so there may be nothing kept to
             // alter when it comes back; its size is set in the same frame as well.
             t.icons[3]->SetAlpha(0);
             t.Frame();
             t.icons[3]->SetAlpha(1);
             t.icons[3]->GetRectTransform()->SetSizeDelta(Vector2(25, 25));
         }},
        {"filled away", [](UiReuseTest& t) {
             // The frame between draws the filled image first, so that an amount of 0 has to take
             // away something already kept.
             t.icons[2]->SetType(Image::Type::Filled);
             t.Frame();
             t.icons[2]->SetFillAmount(0);
         }},
        {"the same values again", [](UiReuseTest& t) {
             // Writes back what was read, the world position included, which passes through the
             // parents' transforms and back. The picture must stay the same whether or not such a
             // call counts as a change.
             RectTransform* r = t.panelChild->GetRectTransform();
             r->SetAnchoredPosition(r->AnchoredPosition());
             r->SetSizeDelta(r->SizeDelta());
             r->SetPosition(r->Position());
             t.labels[0]->SetText(t.labels[0]->Text());
             t.panelChild->GetGameObject()->SetName(t.panelChild->GetGameObject()->Name());
         }},
        {"group alpha among changes in many places", [](UiReuseTest& t) {
             // The alpha comes first and 4200 text changes follow, more than are kept between two
             // layouts. When the single changes are given up for a full pass, the alpha must not
             // be given up with them.
             t.group->SetAlpha(0.4f);
             for (int i = 0; i < 2100; ++i) {
                 t.labels[0]->SetText("Zero " + std::to_string(i));
                 t.cardLabels[2]->SetText("Two " + std::to_string(i));
             }
         }},
        {"group alpha after a hit test collected the order", [](UiReuseTest& t) {
             // The hit test runs on the altered tree before the frame does, so the drawing order
             // is already gathered when the alpha changes. The added image must still get the new
             // alpha.
             UiReuseTest::MakeImage("Added", t.panelChild->GetTransform(), 0, 0, 30, 30);
             UiSystem::Current()->RaycastAll(Vector2(10, 10));
             t.group->SetAlpha(0.35f);
         }},
        {"changes in many places", [](UiReuseTest& t) {
             // More places than are kept between two layouts.
             for (int i = 0; i < 2100; ++i) {
                 t.labels[0]->SetText("Zero " + std::to_string(i));
                 t.cardLabels[2]->SetText("Two " + std::to_string(i));
             }
         }},
};

TEST_P(UiReuseTest, AfterTheChangeTheReusingFrameEqualsOneFromScratch) {
    GetParam().apply(*this);
    Step();
    // Held in a variable before FromScratch runs, because that lays out the same live rects and
    // would replace what is to be compared. It also serves for the second frame below.
    std::vector<std::string> reused = Observe(DrawList::Current());
    EXPECT_EQ(reused, FromScratch());
    // A second frame, with nothing changed since, still shows the same.
    Step();
    EXPECT_EQ(Observe(DrawList::Current()), reused);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, UiReuseTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& param) {
                             // The test framework takes only letters, digits and underscores in a
                             // parameter's name, and wants each name once. "a move, then a
                             // structural change" becomes "amovethenastructuralchange". The cast
                             // to unsigned char is there because isalnum must not be given a
                             // negative value.
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(UiReuseTest, AnUnchangedInterfaceIsNotLaidOutAgainAndAChangeIs) {
    // Taken after the two steps of SetUp, so the layout of the new tree is not counted.
    int before = counter->passes;
    Step();
    Step();
    EXPECT_EQ(counter->passes, before);
    labels[0]->SetText("Changed");
    Step();
    // Exactly one more: a single text must not cost row 0 a second pass within the frame.
    EXPECT_EQ(counter->passes, before + 1);
    // The row moved is row 2, yet the counter on row 0 rises: a row pushed out of place by hand
    // makes the list place its rows again.
    rows[2]->SetLocalPosition(Vector3(1, 2, 0));
    Step();
    EXPECT_EQ(counter->passes, before + 2);
}

// A frame nobody reads (every frame of a headless run) emits nothing; the first read after
// any number of them draws the interface as it is then, and an unread frame's emission is
// dropped by the next draw step rather than run late.
TEST_F(UiReuseTest, TheInterfaceEmitsOnlyWhenTheDrawListIsRead) {
    Step();
    // Reading the list runs what the step put off, so the count taken next belongs to a frame that
    // has been drawn.
    DrawList::Current().Commands();
    const int draws = counted->draws;
    for (int i = 0; i < 5; ++i) {
        // The colour differs in each round, so there is always something new to draw. The last
        // round sets blue to 0.1f times 4, which is exactly 0.4f, since multiplying by a power of
        // two does not round; the comparison with == below relies on that.
        counted->SetColor(Color(1, 0, 0.1f * float(i), 1));
        Step();
    }
    EXPECT_EQ(counted->draws, draws) << "five frames unread";
    // The last step has left its emission waiting in the list; the read in the next line runs it,
    // after which nothing is waiting.
    EXPECT_TRUE(DrawList::Current().HasDeferred());
    EXPECT_EQ(Observe(DrawList::Current()), FromScratch());
    EXPECT_FALSE(DrawList::Current().HasDeferred());
    // Only more than before, not exactly one more, because FromScratch has drawn the image as
    // well.
    EXPECT_GT(counted->draws, draws);
    // Stays false if no command carries the image's id, so the check also fails when the image is
    // not drawn at all.
    bool blue = false;
    for (const DrawCommand& c : DrawList::Current().Commands())
        if (c.sourceId == counted->GetGameObject()->InstanceId()) blue = c.color.b == 0.4f;
    EXPECT_TRUE(blue) << "the last colour set is drawn";
    // Read twice: emitted once.
    const int once = counted->draws;
    // Asking for the size is a read too, but with nothing waiting it must not emit again.
    DrawList::Current().Size();
    EXPECT_EQ(counted->draws, once);
}

TEST_F(UiReuseTest, FramesOfMovesAndTextsKeepTheDrawingOrderAndDrawOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(UiReuseTest&)> change;
        bool laidOut;       // a layout step ran
        bool countedDrawn;  // the counting image drew again
    };
    // The cases run one after another on the same tree, so each starts from what the earlier ones
    // left behind. None of them adds, removes or reorders an object, which is why the drawing
    // order must not be collected again for any of them.
    const Case cases[] = {
            {"a rect moved outside any group", [](UiReuseTest& t) {
                 t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(7, 9));
             }, false, false},
            {"the mask above it moved", [](UiReuseTest& t) {
                 // Moving the panel carries its child and the fitted label along. They have to be
                 // shifted without a layout, and the counting image, which is not below the panel,
                 // must not be drawn.
                 RectTransform::Of(t.mask->GetGameObject())->SetAnchoredPosition(Vector2(480, 120));
             }, false, false},
            {"a rect moved by its world position", [](UiReuseTest& t) {
                 t.onNested->GetTransform()->SetPosition(Vector3(940, 330, 0));
             }, false, false},
            {"a rect moved inside a group", [](UiReuseTest& t) { t.rows[2]->SetAnchoredPosition(Vector2(4, -4)); }, true,
             false},
            {"the counting image moved", [](UiReuseTest& t) {
                 t.counted->GetRectTransform()->SetAnchoredPosition(Vector2(1010, 30));
             }, false, true},
            // No layout reads a colour.
            {"the counting image recoloured", [](UiReuseTest& t) { t.counted->SetColor(Color(1, 1, 0, 1)); }, false, true},
            {"a text", [](UiReuseTest& t) { t.labels[3]->SetText("Row three, renamed"); }, true, false},
            {"a colour", [](UiReuseTest& t) { t.icons[2]->SetColor(Color(0, 1, 1, 1)); }, false, false},
            {"a widget's tint", [](UiReuseTest& t) { t.icons[1]->SetRendererColor(Color(0.5f, 0.5f, 0.5f, 1)); }, false,
             false},
            {"a rect resized", [](UiReuseTest& t) { t.panelChild->GetRectTransform()->SetSizeDelta(Vector2(60, 70)); }, true,
             false},
            {"an object renamed", [](UiReuseTest& t) { t.panelChild->GetGameObject()->SetName("Inside, renamed"); }, true,
             false},
            {"a canvas group's alpha", [](UiReuseTest& t) { t.group->SetAlpha(0.45f); }, false, false},
    };
    UiSystem* ui = UiSystem::Current();
    // A renderer reads every frame: the interface emits in each.
    const auto drawnFrame = [this] {
        Step();
        DrawList::Current().Commands();
    };
    // Lets a frame be emitted before the first counts are taken, so the first case is not charged
    // for work left over from SetUp.
    drawnFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t collects = ui->Collects();
        const uint64_t passes = ui->LayoutPasses();
        const int draws = counted->draws;
        c.change(*this);
        drawnFrame();
        EXPECT_EQ(ui->Collects(), collects);
        // Compared as yes or no: how many passes a change takes is left open, only whether there
        // was one.
        EXPECT_EQ(ui->LayoutPasses() > passes, c.laidOut);
        EXPECT_EQ(counted->draws > draws, c.countedDrawn);
        // Comes after the counts, because FromScratch lays out and draws everything itself and
        // would raise them.
        EXPECT_EQ(Observe(DrawList::Current()), FromScratch());
        // The first of these frames rebuilds what FromScratch dropped, the second has nothing left
        // to do. Without them the next case would be charged for the rebuild.
        drawnFrame();
        drawnFrame();
    }
}

// A fading graphic (a combat text) or group (a pulsing frame) changes colour every frame: that
// is no scene change, so the interface is not laid out for it, and frames of it unread (headless) keep no more than
// a bounded list; the first read then draws everything as it is.
TEST_F(UiReuseTest, ColoursAreNoSceneChangeAndManyUnreadOnesStillDrawRight) {
    UiSystem* ui = UiSystem::Current();
    Step();
    DrawList::Current().Commands();
    const uint64_t changes = SceneChanges::Count();
    const uint64_t passes = ui->LayoutPasses();
    // The 700 rounds set 1400 colours, and the seven steps among them, at 0, 100 and so on to 600,
    // are not read. The last round leaves the icon's alpha at 0.99 and the image's green at 0.9,
    // which is what the first read has to show.
    for (int i = 0; i < 700; ++i) {
        icons[0]->SetAlpha(float(i % 100) / 100.0f);
        counted->SetColor(Color(1, float(i % 10) / 10.0f, 0, 1));
        if (i % 100 == 0) Step();
    }
    // A label's colour and a group's alpha come on top of the many changes, so that they too must
    // be found when the long list is no longer followed one by one.
    labels[1]->SetColor(Color(0, 0, 1, 0.5f));
    group->SetAlpha(0.3f);
    Step();
    EXPECT_EQ(SceneChanges::Count(), changes);
    // Checked before FromScratch, which updates the layout itself. The count of scene changes is
    // checked once more at the end, since a rebuild changes nothing in the scene.
    EXPECT_EQ(ui->LayoutPasses(), passes);
    EXPECT_EQ(Observe(DrawList::Current()), FromScratch());
    // After the first read, a few changes have to be followed again as usual; the flood before
    // must leave nothing behind.
    icons[2]->SetColor(Color(0, 1, 0, 1));
    group->SetAlpha(0.8f);
    Step();
    EXPECT_EQ(Observe(DrawList::Current()), FromScratch()) << "a few after the many";
    EXPECT_EQ(SceneChanges::Count(), changes);
}

TEST_F(UiReuseTest, AChangeToTheValueAlreadyHeldCountsNothing) {
    RectTransform* r = panelChild->GetRectTransform();
    // Most entries read a value and write it back. The last three repeat what SetUp set: child
    // control on, a spacing of 3 and the preferred size fit. They hold only as long as SetUp uses
    // the same values. The world position and rotation go through the parents' transforms and must
    // still come out as no change.
    const std::function<void()> sameValues[] = {
            [&] { r->SetAnchoredPosition(r->AnchoredPosition()); },
            [&] { r->SetAnchoredPosition3D(r->AnchoredPosition3D()); },
            [&] { r->SetSizeDelta(r->SizeDelta()); },
            [&] { r->SetAnchors(r->AnchorMin(), r->AnchorMax()); },
            [&] { r->SetPivot(r->Pivot()); },
            [&] { r->SetPosition(r->Position()); },
            [&] { r->SetLocalPosition(r->LocalPosition()); },
            [&] { r->SetLocalRotation(r->LocalRotation()); },
            [&] { r->SetRotation(r->Rotation()); },
            [&] { r->SetLocalScale(r->LocalScale()); },
            [&] { r->GetGameObject()->SetName(r->GetGameObject()->Name()); },
            [&] { panelChild->SetColor(panelChild->GetColor()); },
            [&] { panelChild->SetRaycastTarget(panelChild->RaycastTarget()); },
            [&] { panelChild->SetFillAmount(panelChild->FillAmount()); },
            [&] { panelChild->SetType(panelChild->GetType()); },
            [&] { labels[0]->SetText(labels[0]->Text()); },
            [&] { labels[0]->SetFontSize(labels[0]->FontSize()); },
            [&] { elements[0]->SetPreferredWidth(elements[0]->PreferredWidth()); },
            [&] { rows[0]->GetGameObject()->GetComponent<HorizontalLayoutGroup>()->SetChildControlWidth(true); },
            [&] { list->GetGameObject()->GetComponent<VerticalLayoutGroup>()->SetSpacing(3); },
            [&] { fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize); },
    };
    for (std::size_t i = 0; i < std::size(sameValues); ++i) {
        // The entries have no names, so a failure shows the index, counted from 0: 5 is
        // SetPosition.
        SCOPED_TRACE(i);
        const uint64_t count = SceneChanges::Count();
        sameValues[i]();
        EXPECT_EQ(SceneChanges::Count(), count);
    }
}

TEST_F(UiReuseTest, OnlyTheSubtreeAboveAChangeIsLaidOutAgain) {
    struct Case {
        const char* name;
        std::function<void(UiReuseTest&)> change;
        // Whether the list's row 0 and card 0 take part in the layout after it: within the
        // subtree above a change, a row nothing changed in and that keeps its size keeps its
        // layout too.
        bool rows, card;
    };
    // The cases build on one another: the list stays 300 wide and the added row and card remain
    // for those that follow. Row 0 is expected to take part when its own label changes, when its
    // width changes with the list, or when the list's set of rows changes, but not when another
    // row grows.
    const Case cases[] = {
            {"row label", [](UiReuseTest& t) { t.labels[2]->SetText("Row two, renamed"); }, false, false},
            {"row 0's label", [](UiReuseTest& t) { t.labels[0]->SetText("Row zero, renamed"); }, true, false},
            {"row element", [](UiReuseTest& t) { t.elements[1]->SetPreferredWidth(44); }, false, false},
            {"a row grows taller", [](UiReuseTest& t) { t.elements[2]->SetPreferredHeight(31); }, false, false},
            {"the list narrows", [](UiReuseTest& t) { t.list->SetSizeDelta(Vector2(300, 600)); }, true, false},
            // A row joining or leaving changes what the list lays out: all of it again.
            {"a row joins the list", [](UiReuseTest& t) { RectTransform::Create("RowNew", t.list); }, true, false},
            {"fitted label", [](UiReuseTest& t) { t.fittedLabel->SetText("Fitted again"); }, false, false},
            {"another card's label", [](UiReuseTest& t) { t.cardLabels[2]->SetText("Card two, renamed"); }, false, false},
            {"card 0's label", [](UiReuseTest& t) { t.cardLabels[0]->SetText("Card zero, renamed"); }, false, true},
            {"a card joins the grid", [](UiReuseTest& t) { RectTransform::Create("CardNew", t.grid->GetTransform()); },
             false, true},
            {"panel colour", [](UiReuseTest& t) { t.panelChild->SetColor(Color(0, 1, 0, 1)); }, false, false},
            {"panel renamed", [](UiReuseTest& t) { t.panelChild->GetGameObject()->SetName("Inside again"); }, false, false},
            {"row alignment", [](UiReuseTest& t) {
                 // Alignment and spacing are settings of row 1's own group, so that row is
                 // arranged again while row 0 keeps its layout.
                 t.rows[1]->GetGameObject()->GetComponent<HorizontalLayoutGroup>()->SetChildAlignment(TextAnchor::LowerRight);
             }, false, false},
            {"row spacing", [](UiReuseTest& t) {
                 t.rows[1]->GetGameObject()->GetComponent<HorizontalLayoutGroup>()->SetSpacing(7);
             }, false, false},
            {"grid cell size", [](UiReuseTest& t) { t.grid->SetCellSize(Vector2(100, 50)); }, false, true},
            {"fitter mode", [](UiReuseTest& t) { t.fitter->SetVerticalFit(ContentSizeFitter::FitMode::MinSize); }, false,
             false},
            {"mask setting", [](UiReuseTest& t) { t.mask->SetShowMaskGraphic(false); }, false, false},
            {"group alpha", [](UiReuseTest& t) { t.group->SetAlpha(0.25f); }, false, false},
            {"label alignment", [](UiReuseTest& t) { t.labels[0]->SetAlignment(TextAlignment::Right); }, true, false},
            {"label outline", [](UiReuseTest& t) { t.cardLabels[1]->SetOutlineWidth(2); }, false, false},
            {"nested canvas order", [](UiReuseTest& t) { t.nested->SetSortingOrder(7); }, false, false},
            {"a rect moved outside any group", [](UiReuseTest& t) {
                 t.panelChild->GetRectTransform()->SetAnchoredPosition(Vector2(12, 4));
             }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rowsBefore = counter->passes;
        const int cardBefore = cardCounter->passes;
        c.change(*this);
        // Two steps before the counts are read, so that a layout put off to the following frame
        // would be noticed as well.
        Step();
        Step();
        EXPECT_EQ(counter->passes > rowsBefore, c.rows);
        EXPECT_EQ(cardCounter->passes > cardBefore, c.card);
        EXPECT_EQ(Observe(DrawList::Current()), FromScratch());
        // Rebuilds what FromScratch dropped, which raises both counters, before the next case
        // takes its starting values.
        Step();
        Step();
    }
}

TEST_F(UiReuseTest, ObjectsOutsideTheInterfaceLeaveItsLayoutAndDrawingAlone) {
    UiSystem* ui = UiSystem::Current();
    GameObject* car = GameObject::Create("Car");
    GameObject* wheel = GameObject::Create("Wheel", car->GetTransform());
    // The car and its wheel are created before this step, so their creation is over when the
    // counts are taken.
    Step();
    const std::vector<std::string> before = Observe(DrawList::Current());
    const uint64_t passes = ui->LayoutPasses();
    const int rowsBefore = counter->passes;
    car->GetTransform()->SetPosition(Vector3(10, 0, 3));
    car->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));
    // A layout element, but on an object under no canvas: its class alone must not set off a
    // layout.
    wheel->AddComponent<CountingElement>();
    wheel->SetActive(false);
    // Covers the remaining ways the scene outside can change: an object created and given a new
    // parent, and then one destroyed. The wheel's pointer must not be used after that.
    GameObject::Create("Shell")->GetTransform()->SetParent(car->GetTransform());
    Object::DestroyImmediate(wheel);
    Step();
    EXPECT_EQ(ui->LayoutPasses(), passes);
    EXPECT_EQ(counter->passes, rowsBefore);
    // Compared with the frame before instead of FromScratch, since nothing in the picture was
    // meant to change.
    EXPECT_EQ(Observe(DrawList::Current()), before);
}

TEST_F(UiReuseTest, ACanvasInTheWorldIsDrawnWhereTheObjectAboveItMoved) {
    GameObject* car = GameObject::Create("Car");
    Canvas* bar = MakeCanvas("HealthBar", 0, nullptr, false);
    bar->SetRenderMode(RenderMode::WorldSpace);
    // The bar becomes a child of an object that is no part of the interface, which is the only
    // difference from the test above: there, moving the car must do nothing; here, it must move
    // what is drawn.
    bar->GetTransform()->SetParent(car->GetTransform(), false);
    MakeImage("Health", bar->GetTransform(), 0, 0, 10, 2);
    Step();
    Step();
    const std::vector<std::string> before = Observe(DrawList::Current());
    car->GetTransform()->SetPosition(Vector3(40, 0, 0));
    Step();
    const std::vector<std::string> moved = Observe(DrawList::Current());
    // Observe walks the rects of the main canvas only, so this difference has to come from the
    // bar's draw commands. Without it, the comparison below could hold with the bar drawn nowhere.
    EXPECT_NE(moved, before);
    EXPECT_EQ(moved, FromScratch());
}

TEST_F(UiReuseTest, AnUnchangedFrameDrawsTheSameCommandsAgain) {
    // SetUp has already run a frame with nothing changed, so this is the picture of a settled
    // interface, and the next step has to give it again.
    std::vector<std::string> first = Observe(DrawList::Current());
    Step();
    EXPECT_EQ(Observe(DrawList::Current()), first);
    EXPECT_FALSE(first.empty());
}

// The roles the passes look up by class agree with the casts, asked in any order, for the
// interface's own classes, the game's subclasses of them and classes with no role.
class UiRolesTest : public UiTestSupport::UiTest {};

TEST_F(UiRolesTest, RolesByClassAgreeWithTheCasts) {
    GameObject* go = GameObject::Create("Roles");
    // The first is a plain transform with no role, the second a rect on an object of its own; the
    // two counting classes stand for subclasses the game might add. The last check below picks
    // CountingImage by its index, 3, so new entries belong at the end.
    std::vector<Component*> components = {go->GetTransform(),
                                          RectTransform::Create("Rect"),
                                          go->AddComponent<Image>(),
                                          go->AddComponent<CountingImage>(),
                                          go->AddComponent<CanvasGroup>(),
                                          go->AddComponent<CountingElement>(),
                                          go->AddComponent<ContentSizeFitter>(),
                                          go->AddComponent<VerticalLayoutGroup>(),
                                          go->AddComponent<Mask>()};
    // Works out the roles the slow way, with one cast for each bit and no either-or, since a class
    // can have several roles at once.
    auto expected = [](const Component* c) {
        uint32_t roles = 0;
        if (dynamic_cast<const ILayoutElement*>(c)) roles |= kRoleLayoutElement;
        if (dynamic_cast<const ILayoutController*>(c)) roles |= kRoleLayoutController;
        if (dynamic_cast<const ILayoutSelfController*>(c)) roles |= kRoleLayoutSelfController;
        if (dynamic_cast<const ILayoutIgnorer*>(c)) roles |= kRoleLayoutIgnorer;
        if (dynamic_cast<const Graphic*>(c)) roles |= kRoleGraphic;
        if (dynamic_cast<const Canvas*>(c)) roles |= kRoleCanvas;
        if (dynamic_cast<const CanvasGroup*>(c)) roles |= kRoleCanvasGroup;
        if (dynamic_cast<const Mask*>(c)) roles |= kRoleMask;
        if (dynamic_cast<const RectTransform*>(c)) roles |= kRoleRectTransform;
        return roles;
    };
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < components.size(); ++i) {
            // Steps through the nine components by fives, which reaches each once a round as 5 and
            // 9 share no factor: 0, 5, 1, 6, 2, 7, 3, 8, 4, with later rounds starting one further
            // on. With a count divisible by 5 some would be left out: ten would give only 0 and 5.
            // The later rounds ask again for classes already looked up.
            const Component* c = components[(i * 5 + round) % components.size()];
            EXPECT_EQ(UiRolesOf(c), expected(c)) << typeid(*c).name();
        }
    // Fixed answers besides the casts: if lookup and casts both gave nothing for everything, the
    // loop would agree, but the graphic's bit below would be missing.
    EXPECT_EQ(UiRolesOf(go->GetTransform()), 0u);
    EXPECT_NE(UiRolesOf(components[3]) & kRoleGraphic, 0u);
}

}  // namespace
