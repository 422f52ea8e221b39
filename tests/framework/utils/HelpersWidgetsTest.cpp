/*
 * Exercises the widget helpers on real engine objects: text, colours, active flags, materials,
 * time widgets, shuffling, component lookup and click listeners. Most tests build widgets through
 * the fixture's Make, call a helper and read the result back from the widget or its material.
 * Destruction is completed by Step, so tests that look at destroyed objects must run a frame
 * first. The material tests also watch the shared default material, which must stay unchanged when
 * a single image is altered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"
#include "framework/utils/Rand.h"
#include "support/EngineTest.h"

using namespace Engine;
using Utils::Helpers;
using VL::Utils::GraphicMaterials;

namespace {

class HelpersWidgetsTest : public TestSupport::EngineTest {
protected:
    // Creates a new game object for each call and returns the component added to it. The optional
    // parent places the object below another one, which the label and lookup tests rely on.
    template <class T>
    T* Make(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<T>();
    }
    // Destroys the object and lets the frame end, so that handles to it read as absent.
    template <class T>
    Handle<T> Gone(T* component) {
        // The handle is taken while the component is still alive, because after Step the raw
        // pointer no longer leads to a usable object.
        Handle<T> handle(component);
        Object::Destroy(component->GetGameObject());
        Step();
        return handle;
    }
};

TEST_F(HelpersWidgetsTest, SettersIgnoreMissingAndDestroyedTargets) {
    Handle<RichTextLabel> label = Gone(Make<RichTextLabel>("Label"));
    Handle<Image> image = Gone(Make<Image>("Image"));
    Handle<Button> button = Gone(Make<Button>("Button"));
    // The calls below only prove something if the targets are really gone, so the test stops here
    // if a handle still reads as present.
    ASSERT_FALSE(label);
    Helpers::SetText(label, "x");
    Helpers::SetText(button, "x");
    Helpers::SetTextColor(label, Color(1, 0, 0, 1));
    Helpers::SetImage(image, nullptr);
    Helpers::SetImageColor(Handle<Graphic>(image), Color(1, 0, 0, 1));
    Helpers::SetImageMaterialFloat(image, "_GrayscaleAmount", 1);
    Helpers::SetImageMaterialInstance(image);
    Helpers::SetInteractable(button, false, true);
    Helpers::SetActive(Handle<GameObject>(), true);
    // The remaining targets were never created, so this part covers typed null pointers, where the
    // calls above used handles to destroyed objects.
    Helpers::SetCanvasGroupAlpha(static_cast<CanvasGroup*>(nullptr), 0.5f);
    Helpers::SetAnimationTrigger(static_cast<Animator*>(nullptr), "Go");
    Helpers::SetTime(static_cast<VL::Utils::ITimeText*>(nullptr), std::nullopt, true);
    // Helpers with a result report that there was nothing to do: false from the two destroy calls
    // and -1 from DestroyChildren.
    EXPECT_FALSE(Helpers::Destroy(Handle<Component>(label)));
    EXPECT_FALSE(Helpers::DestroySceneObject(Handle<Component>(image)));
    EXPECT_EQ(Helpers::DestroyChildren(Handle<Transform>()), -1);
    // A missing target is an accepted case, so none of the calls above may leave a log entry.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HelpersWidgetsTest, ButtonTextGoesToTheFirstActiveLabelBelowIt) {
    Button* button = Make<Button>("Button");
    RichTextLabel* hidden = Make<RichTextLabel>("Hidden", button->GetTransform());
    // The inactive label comes first among the children, so a search that ignored the active state
    // would write to it instead of to the second one.
    hidden->GetGameObject()->SetActive(false);
    RichTextLabel* shown = Make<RichTextLabel>("Shown", button->GetTransform());
    Helpers::SetText(button, "Play");
    EXPECT_EQ(hidden->Text(), "");
    EXPECT_EQ(shown->Text(), "Play");

    Button* bare = Make<Button>("Bare");
    // A button without a label below it is accepted as well: the text goes nowhere and nothing is
    // logged.
    Helpers::SetText(bare, "Nothing to show it");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HelpersWidgetsTest, AlphaAndRgbSettersKeepTheOtherChannels) {
    Image* image = Make<Image>("Image");
    image->SetColor(Color(0.2f, 0.4f, 0.6f, 0.8f));
    Helpers::SetImageAlpha(Handle<Graphic>(image), 0.5f);
    EXPECT_EQ(image->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    // The alpha of 0.1 in the colour passed in is ignored, and the image keeps the 0.5 set just
    // before.
    Helpers::SetRGB(Handle<Component>(image), Color(1, 0, 0, 0.1f));
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 0.5f));

    RichTextLabel* label = Make<RichTextLabel>("Label");
    label->SetColor(Color(1, 1, 1, 0.25f));
    Helpers::SetRGB(Handle<Component>(label), Color(0, 1, 0, 1));
    EXPECT_EQ(label->GetColor(), Color(0, 1, 0, 0.25f));

    SpriteRenderer* sprite = Make<SpriteRenderer>("Sprite");
    // SetRGB does not act on a SpriteRenderer: black is passed, yet the sprite stays white. Its
    // alpha has a setter of its own, used below.
    Helpers::SetRGB(Handle<Component>(sprite), Color(0, 0, 0, 0));
    EXPECT_EQ(sprite->GetColor(), Color::White());
    Helpers::SetSpriteAlpha(sprite, 0.5f);
    EXPECT_EQ(sprite->GetColor(), Color(1, 1, 1, 0.5f));
}

TEST_F(HelpersWidgetsTest, ActiveRangesMapElementsOntoSlots) {
    struct Case {
        int count;
        int expected;  // -1: plain form
        bool index;    // SetActiveIndex instead of SetActiveRange
        std::vector<bool> active;
    };
    // With an expected total, each of the five icons stands for total / 5 units, so icon i has
    // slot 2i for a total of 10. A range of 5 turns on the slots below 5, which are 0, 2 and 4,
    // hence three icons. Index 4 hits icon 2, while index 3 falls between two slots and turns on
    // nothing. In the plain form the slot is the icon's own position, and a count or index past
    // the end is harmless.
    const std::vector<Case> cases = {
        {0, -1, false, {false, false, false, false, false}},
        {2, -1, false, {true, true, false, false, false}},
        {7, -1, false, {true, true, true, true, true}},
        // Five icons standing for ten units are the slots 0, 2, 4, 6 and 8.
        {5, 10, false, {true, true, true, false, false}},
        {4, 10, false, {true, true, false, false, false}},
        {2, -1, true, {false, false, true, false, false}},
        {9, -1, true, {false, false, false, false, false}},
        {4, 10, true, {false, false, true, false, false}},
        {3, 10, true, {false, false, false, false, false}},
    };
    // The same icons serve all cases in turn, so a call must also switch off what the previous
    // case left on. A helper that only activated icons would fail here.
    std::vector<GameObject*> icons;
    for (int i = 0; i < 5; ++i) icons.push_back(GameObject::Create("Icon"));
    for (const Case& c : cases) {
        if (c.index) {
            if (c.expected < 0) Helpers::SetActiveIndex(icons, true, c.count);
            else Helpers::SetActiveIndex(icons, true, c.count, c.expected);
        } else {
            if (c.expected < 0) Helpers::SetActiveRange(icons, true, c.count);
            else Helpers::SetActiveRange(icons, true, c.count, c.expected);
        }
        for (size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(icons[i]->ActiveSelf(), c.active[i]) << "count " << c.count << " expected " << c.expected
                                                            << (c.index ? " index" : " range") << " icon " << i;
    }
    // The flag false inverts the pattern; a missing element is skipped.
    std::vector<Handle<GameObject>> withHole = {icons[0], Handle<GameObject>(), icons[2]};
    // A count of 1 covers only element 0, which receives the flag false, while the later ones
    // receive true. The hole does not stop the walk, so the element after it is still set.
    Helpers::SetActiveRange(withHole, false, 1);
    EXPECT_FALSE(icons[0]->ActiveSelf());
    EXPECT_TRUE(icons[2]->ActiveSelf());
}

TEST_F(HelpersWidgetsTest, InteractableTintsTheFirstChildsLabelOnlyWhenAsked) {
    Button* button = Make<Button>("Button");
    RichTextLabel* label = Make<RichTextLabel>("Label", button->GetTransform());
    ColorBlock colors;
    colors.normalColor = Color(0, 1, 0, 1);
    colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->SetColors(colors);
    label->SetColor(Color(1, 0, 0, 1));
    // The last argument asks for the tint. Without it only the button changes, and the label keeps
    // its red.
    Helpers::SetInteractable(button, false, false);
    EXPECT_FALSE(button->Interactable());
    EXPECT_EQ(label->GetColor(), Color(1, 0, 0, 1));
    // The button is already disabled here, yet the label must still take the disabled colour, so
    // the tint does not depend on a change of state.
    Helpers::SetInteractable(button, false, true);
    EXPECT_EQ(label->GetColor(), colors.disabledColor);
    Helpers::SetInteractable(button, true, true);
    EXPECT_TRUE(button->Interactable());
    EXPECT_EQ(label->GetColor(), colors.normalColor);
}

TEST_F(HelpersWidgetsTest, DestroyChildrenCountsAndDefersTheDestruction) {
    GameObject* parent = GameObject::Create("Parent");
    // A parent without children gives -1, not 0, the same answer as for a missing parent.
    EXPECT_EQ(Helpers::DestroyChildren(parent->GetTransform()), -1);
    for (int i = 0; i < 3; ++i) GameObject::Create("Child", parent->GetTransform());
    EXPECT_EQ(Helpers::DestroyChildren(parent->GetTransform()), 3);
    // The children are only marked at this point and still count until the frame ends. Code that
    // refills the parent in the same frame sees old and new children together.
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 3u);
    Step();
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0u);
}

TEST_F(HelpersWidgetsTest, MaterialInstanceIsMadeOnceAndCanBeDestroyed) {
    Image* image = Make<Image>("Image");
    Material* shared = Material::Create("Card", "UI/Grey");
    Helpers::SetImageMaterial(image, shared);
    Helpers::SetImageMaterialInstance(image);
    Material* instance = GraphicMaterials::GetMaterial(image);
    ASSERT_NE(instance, shared);
    EXPECT_EQ(instance->Name(), "Card (Instance)");
    // The second call finds that the image already has its own instance and keeps it. Making
    // another copy would lose the values set on the first one.
    Helpers::SetImageMaterialInstance(image);
    EXPECT_EQ(GraphicMaterials::GetMaterial(image), instance);

    Helpers::SetImageMaterialGrayscale(image, true);
    EXPECT_EQ(Helpers::GetImageMaterialGrayscale(image), 1.0f);
    // The grey went to the instance only. Other images that use the shared material must not
    // change with this one.
    EXPECT_EQ(shared->GetFloat("_GrayscaleAmount"), 0.0f);

    // The text passed in guards the destruction: "Nope" does not occur in the name "Card
    // (Instance)" and leaves the material in place, while "Instance" does occur and lets it go.
    Helpers::DestroyImageMaterialInstance(image, "Nope");
    EXPECT_EQ(GraphicMaterials::GetMaterial(image), instance);
    // This handle is needed to see the destruction later, as a raw pointer could not tell whether
    // the material still exists.
    Handle<Material> gone(instance);
    Helpers::DestroyImageMaterialInstance(image, "Instance");
    Step();
    EXPECT_FALSE(gone);
    // The image does not return to the "Card" material it had before the copy. It has no material
    // of its own now and is drawn with the default one.
    EXPECT_EQ(GraphicMaterials::GetMaterial(image), nullptr);
    EXPECT_EQ(GraphicMaterials::GetMaterialForRendering(image), GraphicMaterials::GetDefaultMaterial());
    EXPECT_EQ(image->MaterialName(), "");
}

TEST_F(HelpersWidgetsTest, MaterialFloatReadsFailOnBadArguments) {
    Image* image = Make<Image>("Image");
    // Reading has no sensible value to return without an image or a property name, so it throws,
    // whereas the setters ignore the same arguments.
    EXPECT_THROW(Helpers::GetImageMaterialFloat(static_cast<Image*>(nullptr), "_X"), std::invalid_argument);
    try {
        // A name made only of spaces counts as blank, just like an empty one.
        Helpers::GetImageMaterialFloat(image, "  ");
        FAIL() << "a blank name must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid arguments.");
    }
    // The setter takes the same blank name without an exception, which would otherwise end this
    // test.
    Helpers::SetImageMaterialFloat(image, " ", 3.0f);
    Helpers::SetImageMaterialKeyword(image, "GREY_ON", true);
    EXPECT_TRUE(GraphicMaterials::GetMaterialForRendering(image)->IsKeywordEnabled("GREY_ON"));
    // An empty keyword is ignored, so switching it off must leave GREY_ON enabled.
    Helpers::SetImageMaterialKeyword(image, "", false);
    EXPECT_TRUE(GraphicMaterials::GetMaterialForRendering(image)->IsKeywordEnabled("GREY_ON"));
}

// Greying one image must not grey every image that has no material of its own, nor one that
// was given the shared default material explicitly.
TEST_F(HelpersWidgetsTest, ChangingTheMaterialOfAnImageWithoutOneGivesItItsOwnInstance) {
    Material* shared = GraphicMaterials::GetDefaultMaterial();
    // This image is never changed. It serves as the witness that the shared default material is
    // still what other images are drawn with.
    Image* other = Make<Image>("Other");
    Image* explicitDefault = Make<Image>("ExplicitDefault");
    Helpers::SetImageMaterial(explicitDefault, shared);
    // Pairs a change made through a helper with a check that can be run on any material, so the
    // same check must succeed on the image's own copy and fail on the shared one.
    struct Case {
        const char* name;
        std::function<void(Image*)> change;
        std::function<bool(const Material*)> changed;
    };
    const Case cases[] = {
        {"grayscale", [](Image* i) { Helpers::SetImageMaterialGrayscale(i, true); },
         [](const Material* m) { return m->GetFloat("_GrayscaleAmount") == 1.0f; }},
        {"float", [](Image* i) { Helpers::SetImageMaterialFloat(i, "_Glow", 0.25f); },
         [](const Material* m) { return m->GetFloat("_Glow") == 0.25f; }},
        {"keyword", [](Image* i) { Helpers::SetImageMaterialKeyword(i, "GREY_ON", true); },
         [](const Material* m) { return m->IsKeywordEnabled("GREY_ON"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Image* image : {Make<Image>("Plain"), explicitDefault}) {
            // The second image lives through all cases and would enter the next one with the
            // instance from the last. Dropping that instance leaves it without a material, so the
            // shared default is then assigned again. The plain image is new each time and has
            // nothing to drop.
            Helpers::DestroyImageMaterialInstance(image, "Instance");
            if (image == explicitDefault) Helpers::SetImageMaterial(image, shared);
            c.change(image);
            Material* own = GraphicMaterials::GetMaterial(image);
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, shared);
            EXPECT_EQ(own->Name(), "Default UI Material (Instance)");
            EXPECT_TRUE(c.changed(own));
            // A value written to the shared material would also persist into the later tests of
            // this loop and show on each image drawn with it.
            EXPECT_FALSE(c.changed(shared));
            EXPECT_EQ(GraphicMaterials::GetMaterialForRendering(other), shared);
        }
    }
    EXPECT_EQ(Helpers::GetImageMaterialGrayscale(other), 0.0f);
}

// What a material's floats make of the image when it is drawn without the material's shader:
// "_GrayscaleAmount" greys it, "_EffectAmount" (the locked look) greys and darkens it.
TEST_F(HelpersWidgetsTest, TheMaterialsGreyAndLockedLooksShowOnTheImage) {
    // The shade is 1 - effect * EffectDarkening, with the effect limited to 1, so an effect of 3
    // looks the same as 1. The effect also greys the image: 0.5 alone shows as 0.5, but together
    // with a full grayscale the grey stays at 1. The grayscale never darkens anything.
    struct Case {
        const char* name;
        float grayscale, effect;
        float shownGrey, shownShade;
    };
    const Case cases[] = {
        {"plain", 0.0f, 0.0f, 0.0f, 1.0f},
        {"grey", 1.0f, 0.0f, 1.0f, 1.0f},
        {"locked", 0.0f, 1.0f, 1.0f, 1.0f - GraphicMaterials::EffectDarkening},
        {"half locked", 0.0f, 0.5f, 0.5f, 1.0f - 0.5f * GraphicMaterials::EffectDarkening},
        {"grey and half locked", 1.0f, 0.5f, 1.0f, 1.0f - 0.5f * GraphicMaterials::EffectDarkening},
        {"an effect above 1 counts as 1", 0.0f, 3.0f, 1.0f, 1.0f - GraphicMaterials::EffectDarkening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new image, so no floats carry over from the case before.
        Image* image = Make<Image>("Picture");
        Helpers::SetImageMaterialGrayscale(image, c.grayscale);
        Helpers::SetImageMaterialFloat(image, GraphicMaterials::EffectAmountProperty, c.effect);
        EXPECT_FLOAT_EQ(image->Grayscale(), c.shownGrey);
        EXPECT_FLOAT_EQ(image->MaterialTint().r, c.shownShade);
        EXPECT_FLOAT_EQ(image->MaterialTint().a, 1.0f);
        Helpers::DestroyImageMaterialInstance(image, "Instance");
        // There is no Step before these checks: the look must be plain as soon as the image has
        // lost its material, not only at the end of the frame.
        EXPECT_FLOAT_EQ(image->Grayscale(), 0.0f) << "without its own material the image is plain";
        EXPECT_EQ(image->MaterialTint(), Color::White());
    }
}

// Stands in for a time widget and keeps both kinds of call in one list, so their relative order
// can be checked. It records only whether a time was given, not which one, which lets the test
// pass the current time.
class FakeTimeText : public Component, public VL::Utils::ITimeText {
public:
    void SetTime(std::optional<TimePoint> value) override { calls.push_back(value ? "time" : "no time"); }
    void SetCountdown(bool value) override { calls.push_back(value ? "countdown" : "clock"); }
    std::vector<std::string> calls;
};

TEST_F(HelpersWidgetsTest, SetTimeSetsTheTimeThenTheCountdown) {
    FakeTimeText* widget = Make<FakeTimeText>("Time");
    Helpers::SetTime(Handle<VL::Utils::ITimeText>(widget), std::chrono::system_clock::now(), true);
    Helpers::SetTime(Handle<VL::Utils::ITimeText>(widget), std::nullopt, false);
    // Each SetTime call of the helper leads to two calls on the widget, and the missing time is
    // passed on rather than skipped.
    EXPECT_EQ(widget->calls, (std::vector<std::string>{"time", "countdown", "no time", "clock"}));
}

// The shuffle moves elements (a seeded engine source gives a fixed order), keeps every one of
// them and hands back the list it was given; Rand is left alone.
TEST_F(HelpersWidgetsTest, ShuffleReordersTheListInPlaceWithTheEngineSource) {
    const std::vector<int> original{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Random::InitState(77);
    // Rand is a separate generator. Its seed is compared again after the shuffle, since a draw
    // from it would shift the random sequence of code that depends on it.
    const int32_t randBefore = VL::Utils::Rand::seed();
    std::vector<int> list = original;
    EXPECT_EQ(&Helpers::Shuffle(list), &list);
    // This comparison is dependable only because of the fixed seed. With a free one, a shuffle
    // could by chance return the original order.
    EXPECT_NE(list, original);
    // A copy is sorted, because the shuffled order itself is needed below for comparison with the
    // second run.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original);
    EXPECT_EQ(VL::Utils::Rand::seed(), randBefore);

    // Setting the same state again must replay the same moves, which shows that the order depends
    // on nothing but the engine source and the input.
    Random::InitState(77);
    std::vector<int> again = original;
    Helpers::Shuffle(again);
    EXPECT_EQ(again, list);
    std::vector<int> none;
    EXPECT_TRUE(Helpers::Shuffle(none).empty());
}

TEST_F(HelpersWidgetsTest, TopMostComponentIsTheOneNearestTheRoot) {
    CanvasGroup* outer = Make<CanvasGroup>("Outer");
    GameObject* middle = GameObject::Create("Middle", outer->GetTransform());
    CanvasGroup* inner = middle->AddComponent<CanvasGroup>();
    GameObject* leaf = GameObject::Create("Leaf", middle->GetTransform());
    // The leaf has no CanvasGroup itself. The search climbs past the inner one on its parent and
    // returns the outer one, the last match on the way up.
    EXPECT_EQ(Helpers::GetTopMostComponent<CanvasGroup>(leaf->GetTransform(), nullptr), outer);
    // The second argument is the fallback, returned when there is no transform to start from or,
    // as with the loose object below, when no match is found on the way up.
    EXPECT_EQ(Helpers::GetTopMostComponent<CanvasGroup>(nullptr, inner), inner);
    GameObject* loose = GameObject::Create("Loose");
    EXPECT_EQ(Helpers::GetTopMostComponent<CanvasGroup>(loose->GetTransform(), inner), inner);
}

TEST_F(HelpersWidgetsTest, ClickListenersAreAddedToEveryButton) {
    std::vector<Button*> buttons = {Make<Button>("A"), Make<Button>("B")};
    int clicks = 0;
    Helpers::AddListenerOnClick(buttons, [&clicks] { ++clicks; });
    // Both buttons got the same callback and share one counter, so two clicks prove that neither
    // was left out.
    for (Button* b : buttons) b->OnClick().Invoke();
    EXPECT_EQ(clicks, 2);
}

// Runs without the engine fixture and without a seed, so it checks the content and the returned
// reference but makes no claim about the order.
TEST(HelpersShuffleTest, ShuffleKeepsTheElementsAndReturnsTheSameList) {
    std::vector<int> values = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int>& result = Helpers::Shuffle(values);
    EXPECT_EQ(&result, &values);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<int> empty;
    EXPECT_TRUE(Helpers::Shuffle(empty).empty());
}

}  // namespace
