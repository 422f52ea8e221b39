/*
 * Exercises the kit's widget builders, the pictures they draw with and the text layout checks in
 * TextFit. Most tests build a small interface under a fresh canvas from Root, change it through
 * its public calls, step a frame where fitting, layout or a late update has to run, and then read
 * back components or check results. The picture tests work on the sprite and texture registries
 * instead, where a name leads to a sprite and, once painted, to pixels. Many expected numbers rest
 * on the headless text measure, in which a character is half the font size wide, so they change
 * with the theme's sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/PictureCanvas.h"
#include "game/ui_kit/TextFit.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

using Theme::ButtonKind;

// Compares channel by channel with EXPECT, so one wrong colour reports every channel that differs.
// The default tolerance suits colours handed on as floats; a colour read back from a picture needs
// about 1/255, since it went through eight bits a channel.
void ExpectColor(Engine::Color actual, Engine::Color expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

// The colour of a pixel (x from the left, y from the top) of a registered picture.
Engine::Color Pixel(const std::string& name, int x, int y) {
    // A name with no picture reads as transparent black, so a comparison with a visible colour
    // fails rather than crashes. A test that expects alpha 0 should also check an opaque pixel, as
    // the density tests do, or a missing picture would pass.
    const Engine::TextureImage* image = Engine::TextureImages::Find(name);
    if (!image) return Engine::Color::Clear();
    // Pixels lie row after row from the top, four bytes each. In a picture 32 wide, pixel (8, 1)
    // is number 1 * 32 + 8 = 40 and starts at byte 160. The cast makes the product a size_t before
    // it can overflow an int.
    const uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4];
    return Engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

// The colour of a kit picture at a point given in canvas units from its top-left corner.
Engine::Color KitPixel(const std::string& name, int x, int y) {
    // The cast drops any fraction, so the mapping holds for whole densities. At a density of 2,
    // the point (48, 66) would be read from pixel (96, 132).
    const auto density = static_cast<int>(KitPictures::PictureDensity);
    return Pixel(name, x * density, y * density);
}

// The fixture for all the kit's tests. It adds a root to build under, while stepping frames and
// the runtime handed to the text checks are not defined here but inherited.
class KitTest : public TestSupport::EngineTest {
protected:
    Engine::RectTransform* Root() {
        // The object's name is the first part of every path the text checks report, such as
        // "Canvas/Narrow", so renaming it breaks those expectations.
        Engine::RectTransform* root = Engine::RectTransform::Create("Canvas");
        root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        root->GetGameObject()->AddComponent<Engine::Canvas>();
        return root;
    }
};

// Expected values are read from the theme instead of being written out, so a change of palette or
// font size does not break this test; a builder that stops asking the theme does.
TEST_F(KitTest, TheBuildersTakeTheirColoursFacesAndSizesFromTheTheme) {
    Engine::RectTransform* root = Root();
    for (ButtonKind kind : Theme::kAllButtonKinds) {
        Engine::Button* button = Kit::Button("Button", root, {240.0f, 84.0f}, {0.0f, 0.0f}, kind);
        auto* image = button->GetGameObject()->GetComponent<Engine::Image>();
        ASSERT_NE(image->GetSprite(), nullptr);
        EXPECT_EQ(image->GetSprite()->name, KitPictures::Button(kind, false));
        EXPECT_TRUE(image->GetSprite()->HasBorder()) << "sliced, so it stretches";
        // The middle of the face, below its shine, is the kind's colour.
        ExpectColor(KitPixel(image->GetSprite()->texture, 48, 66), Theme::ButtonColor(kind), Theme::ButtonKindName(kind), 1.0f / 255.0f);
    }
    // The theme's panel colour may carry an alpha of its own. The expected colour is forced
    // opaque, so the test demands a solid body in the picture whatever that alpha is.
    ExpectColor(KitPixel(KitPictures::Panel, 48, 60), Theme::Colors().panel.WithAlpha(1.0f), "the panel's body", 1.0f / 255.0f);

    // One row for each text style, with the face, size and colour its label must take. Title and
    // Number share a face and differ by size, and Small is the one in the muted colour.
    const struct {
        Kit::TextStyle style;
        const char* face;
        float size;
        Engine::Color color;
    } labels[] = {
        {Kit::TextStyle::Title, Theme::DisplayFont, Theme::Fonts().title, Theme::Colors().text},
        {Kit::TextStyle::Number, Theme::DisplayFont, Theme::Fonts().number, Theme::Colors().text},
        {Kit::TextStyle::Body, Theme::TextFont, Theme::Fonts().body, Theme::Colors().text},
        {Kit::TextStyle::Small, Theme::TextFont, Theme::Fonts().small, Theme::Colors().textMuted},
    };
    for (const auto& c : labels) {
        Engine::RichTextLabel* label = Kit::Label("Label", root, {200.0f, 80.0f}, {0.0f, 0.0f}, c.style);
        EXPECT_EQ(label->MaterialName(), c.face);
        EXPECT_EQ(label->FontSize(), c.size);
        ExpectColor(label->GetColor(), c.color, c.face);
    }

    // The same index goes to the builder and to the theme, so rarities 0 to 4 must map to the same
    // colour on both sides.
    for (int rarity = 0; rarity < 5; ++rarity)
        ExpectColor(Kit::RarityFrame("Frame", root, {96.0f, 96.0f}, {0.0f, 0.0f}, rarity)->GetColor(), Theme::RarityColor(rarity),
                    "rarity " + std::to_string(rarity));
    Kit::KitProgressBar* bar = Kit::ProgressBar("Bar", root, {300.0f, 28.0f}, {0.0f, 0.0f});
    // The path walks through two nested objects of the bar, so renaming either in the builder
    // means changing it here and in the progress bar test below.
    auto* fill = bar->GetTransform()->Find("FillArea/Fill")->GetGameObject()->GetComponent<Engine::Image>();
    ExpectColor(fill->GetColor(), Theme::Colors().barFill, "the bar's fill");
    // Three stars with two lit: the checks at index 1 and 2 take the last lit star and the first
    // empty one, the two sides of the boundary. The count is asserted first because the indexing
    // needs it.
    Kit::KitStarRow* stars = Kit::StarRow("Stars", root, {0.0f, 0.0f}, 3, 2);
    auto images = stars->GetGameObject()->GetComponentsInChildren<Engine::Image>();
    ASSERT_EQ(images.size(), 3u);
    ExpectColor(images[1]->GetColor(), Theme::Colors().starFull, "a lit star");
    ExpectColor(images[2]->GetColor(), Theme::Colors().starEmpty, "an empty star");
}

// Covers values changed after building. The bar shows its value by moving the fill's right anchor
// and hides the fill while empty; the star row recolours its images.
TEST_F(KitTest, AProgressBarFillsToItsValueAndAStarRowLightsItsFirstStars) {
    Engine::RectTransform* root = Root();
    Kit::KitProgressBar* bar = Kit::ProgressBar("Bar", root, {300.0f, 28.0f}, {0.0f, 0.0f});
    Engine::Transform* fill = bar->GetTransform()->Find("FillArea/Fill");
    EXPECT_FALSE(fill->GetGameObject()->ActiveSelf()) << "empty at first";
    // A value over the range is clamped: 1.7 is stored as 1.
    bar->SetValue(1.7f);
    EXPECT_EQ(bar->Value(), 1.0f);
    // The fill's right anchor takes the value itself, so 0.25 covers a quarter of the fill area
    // however wide the bar is. The comparison can be exact because 0.25 has an exact float form.
    bar->SetValue(0.25f);
    EXPECT_TRUE(fill->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Engine::RectTransform::Of(fill->GetGameObject())->AnchorMax().x, 0.25f);

    // Starts with no star lit, so the four counted below can come from nothing but SetFilled.
    Kit::KitStarRow* stars = Kit::StarRow("Stars", root, {0.0f, 0.0f}, 6, 0);
    stars->SetFilled(4);
    int lit = 0;
    // Each matching star adds 1. Only red and alpha are compared, so the full and the empty star
    // colours of the theme must differ in at least one of them for the count to mean anything.
    for (Engine::Image* star : stars->GetGameObject()->GetComponentsInChildren<Engine::Image>())
        lit += star->GetColor().a == Theme::Colors().starFull.a && star->GetColor().r == Theme::Colors().starFull.r;
    EXPECT_EQ(lit, 4);
}

// Follows the button's picture through press, release and disabling. KitButtonLook picks the
// sprite from the button's state, either when Refresh is called or in its own late update, and the
// test goes through both ways.
TEST_F(KitTest, AButtonShowsItsPressedPictureWhileHeldAndTheDisabledOneWhenItCannotBePressed) {
    Engine::RectTransform* root = Root();
    Engine::Button* button = Kit::Button("Go", root, {240.0f, 84.0f}, {0.0f, 0.0f}, ButtonKind::Desired);
    auto* image = button->GetGameObject()->GetComponent<Engine::Image>();
    auto* look = button->GetGameObject()->GetComponent<KitButtonLook>();
    ASSERT_NE(look, nullptr);
    Engine::PointerEventData press;
    button->OnPointerDown(press);
    // Called by hand so that the new state shows without stepping a frame.
    look->Refresh();
    EXPECT_EQ(image->GetSprite()->name, KitPictures::Button(ButtonKind::Desired, true));
    button->OnPointerUp(press);
    look->Refresh();
    EXPECT_EQ(image->GetSprite()->name, KitPictures::Button(ButtonKind::Desired, false));
    button->SetInteractable(false);
    // No Refresh here: the frame's late update has to notice by itself that the button was
    // disabled.
    Step();
    EXPECT_EQ(image->GetSprite()->name, KitPictures::Button(ButtonKind::Disabled, false)) << "after the late update";
    ExpectColor(image->GetColor(), Engine::Color::White(), "no tint over the picture");

    // The Disabled kind is a look and not a state. The button stays interactable, so pressing it
    // must show the pressed picture of the disabled kind, unlike the button above, which was made
    // non-interactable.
    Engine::Button* off = Kit::Button("Off", root, {240.0f, 84.0f}, {0.0f, 0.0f}, ButtonKind::Disabled);
    EXPECT_TRUE(off->Interactable()) << "a disabled-looking button still takes taps";
    off->OnPointerDown(press);
    Step();
    EXPECT_EQ(off->GetGameObject()->GetComponent<Engine::Image>()->GetSprite()->name,
              KitPictures::Button(ButtonKind::Disabled, true));
}

// A priced button: the caption over a plate carrying the price, or the plate alone; pressing
// sinks both with the face and letting go brings both back where they stood.
TEST_F(KitTest, APricedButtonCarriesItsPriceOnAPlateThatSinksWithTheFace) {
    Engine::RectTransform* root = Root();
    const auto rect = [](Engine::Transform* transform) { return dynamic_cast<Engine::RectTransform*>(transform); };
    // Corner 0 is the bottom left and corner 1 the top left, with y growing upwards, so a higher
    // edge has the larger y.
    const auto bottom = [&](Engine::Transform* transform) { return rect(transform)->GetWorldCorners()[0].y; };
    const auto top = [&](Engine::Transform* transform) { return rect(transform)->GetWorldCorners()[1].y; };
    struct Case {
        const char* what;
        std::string key;
    };
    for (const Case& c : {Case{"with a caption", "Upgrade"}, Case{"alone", ""}}) {
        Engine::RichTextLabel* price = nullptr;
        // The price label comes back through the last argument. It starts as null, so the
        // assertion below proves that the builder set it.
        Engine::Button* button = Kit::PricedButton("Buy", root, {260.0f, 84.0f}, {0.0f, 0.0f}, ButtonKind::Desired, c.key, price);
        ASSERT_NE(price, nullptr) << c.what;
        Engine::Transform* plate = button->GetTransform()->Find(Kit::PricePlateName);
        ASSERT_NE(plate, nullptr) << c.what;
        EXPECT_EQ(price->GetTransform()->Parent(), plate) << c.what;
        EXPECT_NE(plate->GetGameObject()->GetComponent<Engine::Image>(), nullptr) << c.what << ": the plate is drawn";
        // The plate must lie strictly inside the button at both edges, so part of the face stays
        // visible below and above it.
        EXPECT_GT(bottom(plate), bottom(button->GetTransform())) << c.what;
        EXPECT_LT(top(plate), top(button->GetTransform())) << c.what;
        Engine::Transform* caption = button->GetTransform()->Find("Text");
        if (!c.key.empty()) {
            EXPECT_GE(bottom(caption), top(plate)) << c.what << ": the caption stands over the plate";
            // Under the picture's top edge (6 units deep), its line whole in its rect.
            EXPECT_LE(top(caption), top(button->GetTransform()) - 6.0f) << c.what << ": the caption keeps off the top edge";
            auto* label = caption->GetGameObject()->GetComponent<Engine::RichTextLabel>();
            // A real caption replaces the one from the key, so the height measured is that of a
            // known single line.
            label->SetText("Open all");
            EXPECT_LE(Engine::RichTextLabel::Measure(*label).y, rect(caption)->GetRect().height) << c.what;
        }

        // The resting places are taken before the press, as both later checks compare with them.
        // The caption is read in both cases, so the button needs its "Text" child even when the
        // price stands alone.
        const Engine::Vector2 captionAt = rect(caption)->AnchoredPosition(), plateAt = rect(plate)->AnchoredPosition();
        auto* look = button->GetGameObject()->GetComponent<KitButtonLook>();
        Engine::PointerEventData press;
        button->OnPointerDown(press);
        look->Refresh();
        // Sinking lowers y by the press depth. Caption and plate must move by the same amount, or
        // the price would drift against the face.
        EXPECT_FLOAT_EQ(rect(caption)->AnchoredPosition().y, captionAt.y - KitPictures::ButtonPressDepth) << c.what;
        EXPECT_FLOAT_EQ(rect(plate)->AnchoredPosition().y, plateAt.y - KitPictures::ButtonPressDepth) << c.what;
        button->OnPointerUp(press);
        look->Refresh();
        // Must return to the exact resting place; an offset that was added again or only partly
        // undone would show here.
        EXPECT_FLOAT_EQ(rect(caption)->AnchoredPosition().y, captionAt.y) << c.what;
        EXPECT_FLOAT_EQ(rect(plate)->AnchoredPosition().y, plateAt.y) << c.what;
    }
}

// A fitted label keeps its style's size while its text fits and shrinks a longer text to the
// largest whole size that fits, never below the least; a size set from outside is its new full
// size, and a copy fits its own text. (Measured headless: a character is half the size wide.)
TEST_F(KitTest, AFitLabelShrinksALongTextToItsRectDownToTheLeast) {
    Engine::RectTransform* root = Root();
    Engine::RichTextLabel* label = Kit::FitLabel("Name", root, {100.0f, 30.0f}, {0.0f, 0.0f}, Kit::TextStyle::Small);
    const float small = Theme::Fonts().small;
    // The sizes in the table are worked out from 22, so a change of the theme's small size should
    // stop the test here, before it fails with puzzling numbers.
    ASSERT_EQ(small, 22.0f);
    struct Case {
        const char* text;
        float size;
    };
    // One label goes through the rows in order. At 22 a character is 11 wide: "Short" takes 55 of
    // the 100 units, while 11 characters take 121. At 19 they still take 104.5, and at 18 they
    // take 99, hence 18. The 32 characters of the third row would fit only at 6, so the least size
    // stops the shrinking. The last rows show that the full size comes back after a shrink.
    const Case cases[] = {{"Short", small},
                          {"Reradaduvuv", 18.0f},  // 11 characters of 9 units
                          {"A name far too long for any card", Theme::Fonts().least},
                          {"", small},
                          {"Short", small}};
    for (const Case& c : cases) {
        label->SetText(c.text);
        // Fitting is checked after a frame and not straight after SetText, so the step must stay
        // between the two.
        Step();
        EXPECT_FLOAT_EQ(label->FontSize(), c.size) << c.text;
    }

    // At 20 the eleven characters need 110 units, so they still shrink to 18. The short text then
    // returns to 20 and not to the style's 22, which shows that the fitted size is kept apart from
    // the full size.
    label->SetFontSize(20.0f);
    label->SetText("Reradaduvuv");
    Step();
    EXPECT_FLOAT_EQ(label->FontSize(), 18.0f) << "fitted from the size set";
    label->SetText("Short");
    Step();
    EXPECT_FLOAT_EQ(label->FontSize(), 20.0f) << "the size set is the full size";
    // Twice the width: 110 units now fit in 200, so the same text keeps its full size of 20.
    Engine::RectTransform::Of(label->GetGameObject())->SetSizeDelta({200.0f, 30.0f});
    label->SetText("Reradaduvuv");
    Step();
    EXPECT_FLOAT_EQ(label->FontSize(), 20.0f) << "a wider rect holds it whole";

    // The label is built inside a template and the texts are set on its copies. Each copy has to
    // fit by itself, and the second must shrink although the first did not.
    Engine::GameObject* card = Engine::GameObject::CreateTemplate("Card");
    card->AddComponent<Engine::RectTransform>()->SetSizeDelta({100.0f, 30.0f});
    Kit::FitLabel("Name", card->GetTransform(), {100.0f, 30.0f}, {0.0f, 0.0f}, Kit::TextStyle::Small);
    for (const Case& c : {Case{"Short", small}, Case{"Reradaduvuv", 18.0f}}) {
        Engine::GameObject* copy = Engine::GameObject::Instantiate(card, root);
        auto* name = copy->GetComponentInChildren<Engine::RichTextLabel>();
        name->SetText(c.text);
        Step();
        EXPECT_FLOAT_EQ(name->FontSize(), c.size) << "a copy with " << c.text;
    }
}

// The same call is made for two names, one with a file under the assets folder and one without.
// The first must leave the pixels to the data's texture, while the second registers the made
// picture.
TEST_F(KitTest, AShippedTextureOfTheSameNameIsShownInPlaceOfTheMadePicture) {
    TestSupport::TempDir assets;
    std::filesystem::create_directories(assets.Path() / "Resources" / "Textures" / "Test");
    // The file holds plain text, not an image, so the choice can rest on the file being there and
    // not on decoding it. The stream is a temporary, closed at the end of the statement, so the
    // file is complete before the lookup.
    std::ofstream(assets.Path() / "Resources" / "Textures" / "Test" / "Shipped.png") << "picture";
    Engine::DataFolder::SetAssetsPath(assets.Path());
    PictureCanvas canvas(16, 8);
    canvas.Paint(Engine::Color::White(), [](float, float) { return 1.0f; });
    const Engine::Sprite* shipped = EnsurePictureSprite("Test/Shipped", canvas.Take(), {4.0f, 4.0f, 4.0f, 4.0f});
    PictureCanvas other(16, 8);
    const Engine::Sprite* made = EnsurePictureSprite("Test/Made", other.Take(), {4.0f, 4.0f, 4.0f, 4.0f});
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and would
    // otherwise keep the assets path set for whatever runs next.
    Engine::DataFolder::SetAssetsPath({});
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(Engine::TextureImages::Find("Test/Shipped"), nullptr) << "the data's texture is drawn";
    EXPECT_EQ(shipped->texture, "Test/Shipped");
    // Size and border come from the made picture, 16 units wide with a border of 4, so a shipped
    // texture lays out the same way.
    EXPECT_EQ(shipped->size.x, 16.0f);
    EXPECT_EQ(shipped->border.x, 4.0f) << "cut as the made picture would be";
    ASSERT_NE(made, nullptr);
    EXPECT_NE(Engine::TextureImages::Find("Test/Made"), nullptr);
}

// A picture given as a painter is painted the first time a renderer asks for its pixels, once,
// at the density that stood when it was registered: a headless run, which asks for none, paints
// nothing, and a window gets the same picture as one painted at once.
TEST_F(KitTest, APaintedPictureIsPaintedWhenFirstAskedForAtItsOwnDensity) {
    int painted = 0;
    const Engine::Sprite* sprite = nullptr;
    {
        // The scope closes before the pixels are first asked for. A painter that used the density
        // of that later moment would give a picture 16 wide instead of 32.
        PictureCanvas::ScopedDensity sharp(2.0f);
        // The painter is kept and runs later, so whatever it captures by reference must live until
        // the first request for the pixels. The counter is therefore declared outside this block.
        sprite = EnsurePictureSprite("Test/Painted", 16, 8, [&painted](PictureCanvas& canvas) {
            ++painted;
            canvas.Paint(Engine::Color::White(), [](float x, float) { return x < 4.0f ? 1.0f : 0.0f; });
        }, {4.0f, 2.0f, 4.0f, 2.0f});
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(painted, 0) << "registering paints nothing";
    // Worked out without painting: 16 by 8 units at density 2 give 32 by 16 pixels, and the border
    // of 4 units becomes 8.
    EXPECT_EQ(sprite->size.x, 32.0f) << "the sprite knows the picture's pixels beforehand";
    EXPECT_EQ(sprite->size.y, 16.0f);
    EXPECT_EQ(sprite->border.x, 8.0f);
    EXPECT_EQ(Engine::SpriteRegistry::Find("Test/Painted"), sprite);
    // This lookup is the first request for the pixels and runs the painter.
    const Engine::TextureImage* image = Engine::TextureImages::Find("Test/Painted");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(image->width, 32) << "painted at the density of its registration, not the one standing now";
    // The painter covers x below 4 units, which is 8 pixels at density 2, so pixel 7 is the last
    // opaque one and pixel 8 the first clear one.
    EXPECT_EQ(Pixel("Test/Painted", 7, 0).a, 1.0f);
    EXPECT_EQ(Pixel("Test/Painted", 8, 0).a, 0.0f);
    Engine::TextureImages::Find("Test/Painted");
    EXPECT_EQ(painted, 1) << "painted once";
    // Registering a taken name again returns the same sprite and drops the new painter.
    EXPECT_EQ(EnsurePictureSprite("Test/Painted", 16, 8, [&painted](PictureCanvas&) { ++painted; }), sprite)
        << "a name already there keeps its picture";
    EXPECT_EQ(painted, 1);
}

// Two labels overflow, one in each direction, among two that must not be reported: one with ample
// room, and one in a tiny rect that is given no text.
TEST_F(KitTest, TheTextFitCheckFindsALabelMadeTooSmallForItsText) {
    Engine::RectTransform* root = Root();
    Engine::RichTextLabel* fits = Kit::Label("Fits", root, {400.0f, 60.0f}, {0.0f, 100.0f}, Kit::TextStyle::Body);
    fits->SetText("Fits");
    // The 26 characters at 14 units each need 364, far more than 60.
    Engine::RichTextLabel* narrow = Kit::Label("Narrow", root, {60.0f, 60.0f}, {0.0f, 0.0f}, Kit::TextStyle::Body);
    narrow->SetText("A text far too long for it");
    // The rect is wide enough but 10 high, against 33.6 for a line, so the height alone makes it
    // overflow. The markup must not count as text.
    Engine::RichTextLabel* low = Kit::Label("Low", root, {400.0f, 10.0f}, {0.0f, -100.0f}, Kit::TextStyle::Body);
    low->SetText("<color=#FF0000FF>Low</color>");
    Kit::Label("Empty", root, {1.0f, 1.0f}, {0.0f, 0.0f}, Kit::TextStyle::Body);
    Step();
    const std::vector<TextFit::Overflow> found = TextFit::FindOverflows(runtime);
    // Both counts and order matter: the entries are read by index, in the order the labels were
    // created.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, "Canvas/Narrow");
    EXPECT_EQ(found[0].rectWidth, 60.0f);
    EXPECT_GT(found[0].textWidth, 60.0f);
    EXPECT_EQ(found[1].path, "Canvas/Low");
    EXPECT_EQ(found[1].text, "Low") << "measured without its markup";
    // The check stops before the measured sizes, so the wording is pinned without tying it to
    // exact numbers.
    EXPECT_NE(found[0].Describe().find("Canvas/Narrow: 'A text far too long for it' is "), std::string::npos) << found[0].Describe();
}

// Two labels drawn over each other in one screen, set up by `place` as one of the cases below:
// the text check finds them when `found`. Body text measures 14 units a character and 33.6 a
// line without a font.
TEST_F(KitTest, TheTextOverlapCheckFindsOnlyTextDrawnOverOtherText) {
    using Kit::TextStyle;
    struct Case {
        const char* what;
        std::function<void(Engine::RectTransform* root)> place;
        bool found;
    };
    // A label of the case, its text centred in its rect.
    auto label = [](Engine::Transform* parent, const char* name, Engine::Vector2 size, Engine::Vector2 position, const char* text) {
        Engine::RichTextLabel* made = Kit::Label(name, parent, size, position, TextStyle::Body);
        made->SetText(text);
        return made;
    };
    // The upper label's rect holds three wrapped lines, top aligned; the lower one sits on its third.
    auto wrapped = [label](Engine::Transform* parent, const char* text) {
        // The rect spans y 55 to -55, so from the top the third line runs from -12.2 to -45.8. The
        // lower label's text, centred on -40, runs from -23.2 to -56.8 and meets it. A single line
        // ends at 21.4, well clear, although the two rects still overlap.
        Engine::RichTextLabel* upper = label(parent, "Upper", {200.0f, 110.0f}, {0.0f, 0.0f}, text);
        upper->SetWordWrap(true);
        upper->SetAlignment(Engine::TextAlignment::Top);
        label(parent, "Lower", {200.0f, 36.0f}, {0.0f, -40.0f}, "Level 1");
    };
    // A label over the first, scrolled in a masked view `above` it.
    auto masked = [label](Engine::Transform* parent, float above) {
        label(parent, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
        // The label's offset undoes the view's, so its text lies exactly on the first one and the
        // mask alone decides. With the view 100 up it shows y 80 to 120, and the text, 16.8 either
        // side of 0, is cut away. With 30 up it shows 10 to 50, leaving a strip from 10 to 16.8
        // over the first text.
        Engine::RectTransform* view = Kit::Rect("View", parent, {200.0f, 40.0f}, {0.0f, above});
        view->GetGameObject()->AddComponent<Engine::Mask>();
        label(view, "Scrolled", {200.0f, 40.0f}, {0.0f, -above}, "Scrolled text");
    };
    // Each row places its labels under the root it is given. In the rows about hidden, clear and
    // faded labels both stand on the same spot, so visibility alone decides the result.
    const Case cases[] = {
        {"two texts on one place", [&](Engine::RectTransform* root) {
             label(root, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
             label(root, "Second", {200.0f, 40.0f}, {20.0f, 10.0f}, "Second text");
         }, true},
        {"side by side", [&](Engine::RectTransform* root) {
             // The rects end 10 units short of the middle on each side, leaving a gap of 20.
             label(root, "First", {200.0f, 40.0f}, {-110.0f, 0.0f}, "First text");
             label(root, "Second", {200.0f, 40.0f}, {110.0f, 0.0f}, "Second text");
         }, false},
        {"one over the other", [&](Engine::RectTransform* root) {
             // The rects share the edge at y 0, but each text is 33.6 high in a rect of 40, so 3.2
             // units stay free on either side of it.
             label(root, "First", {200.0f, 40.0f}, {0.0f, 20.0f}, "First text");
             label(root, "Second", {200.0f, 40.0f}, {0.0f, -20.0f}, "Second text");
         }, false},
        {"a wrapped line on the next row", [&](Engine::RectTransform* root) {
             wrapped(root, "A text long enough to wrap onto three lines");
         }, true},
        {"a short text in the same tall rect", [&](Engine::RectTransform* root) { wrapped(root, "Short"); }, false},
        {"an empty label", [&](Engine::RectTransform* root) {
             label(root, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
             label(root, "Empty", {200.0f, 40.0f}, {0.0f, 0.0f}, "");
         }, false},
        {"a hidden label", [&](Engine::RectTransform* root) {
             label(root, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
             label(root, "Hidden", {200.0f, 40.0f}, {0.0f, 0.0f}, "Hidden text")->GetGameObject()->SetActive(false);
         }, false},
        {"a fully transparent label", [&](Engine::RectTransform* root) {
             label(root, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
             label(root, "Clear", {200.0f, 40.0f}, {0.0f, 0.0f}, "Clear text")->SetColor(Engine::Color::Clear());
         }, false},
        {"a label in a faded-out group", [&](Engine::RectTransform* root) {
             label(root, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
             Engine::RectTransform* group = Kit::Rect("Group", root, {200.0f, 40.0f}, {0.0f, 0.0f});
             // The label keeps its own opaque colour, so the check has to take the alpha of the
             // groups above it into account.
             group->GetGameObject()->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.0f);
             label(group, "Faded", {200.0f, 40.0f}, {0.0f, 0.0f}, "Faded text");
         }, false},
        {"a label scrolled out of its mask", [&](Engine::RectTransform* root) { masked(root, 100.0f); }, false},
        {"a label partly out of its mask", [&](Engine::RectTransform* root) { masked(root, 30.0f); }, true},
        {"a label of a window drawn over the screen", [&](Engine::RectTransform* root) {
             label(root, "First", {200.0f, 40.0f}, {0.0f, 0.0f}, "First text");
             Engine::RectTransform* window = Kit::Rect("Window", root, {400.0f, 200.0f}, {0.0f, 0.0f});
             auto* canvas = window->GetGameObject()->AddComponent<Engine::Canvas>();
             // With a sorting of its own the window is a separate layer over the screen, so its
             // text covering the screen's text does not count as an overlap.
             canvas->SetOverrideSorting(true);
             canvas->SetSortingOrder(10);
             label(window, "Windowed", {200.0f, 40.0f}, {0.0f, 0.0f}, "Window text");
         }, false},
    };
    for (const Case& c : cases) {
        Engine::RectTransform* root = Root();
        c.place(root);
        Step();
        const std::vector<TextFit::Overlap> found = TextFit::FindOverlaps(runtime);
        EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.what << (found.empty() ? "" : ": " + found[0].Describe());
        // The check looks through the whole runtime, so this case's labels must be gone at once,
        // or they would be measured again together with the next case's.
        Engine::Object::DestroyImmediate(root->GetGameObject());
    }
}

// At 14 units a character a line of 200 holds 14 characters, so the text wraps as "Fires a shell",
// "for 60% of" and "damage". The third line reaches the level label. With the markup counted, the
// breaks would fall elsewhere.
TEST_F(KitTest, TheTextOverlapCheckNamesBothLabelsAndTheLinesThatCross) {
    Engine::RectTransform* root = Root();
    Engine::RichTextLabel* desc = Kit::Label("Desc", root, {200.0f, 110.0f}, {0.0f, 0.0f}, Kit::TextStyle::Body);
    desc->SetText("Fires a shell for <color=#FF0000FF>60%</color> of damage");
    desc->SetWordWrap(true);
    desc->SetAlignment(Engine::TextAlignment::Top);
    Kit::Label("Level", root, {200.0f, 36.0f}, {0.0f, -40.0f}, Kit::TextStyle::Body)->SetText("Level 1");
    Step();
    const std::vector<TextFit::Overlap> found = TextFit::FindOverlaps(runtime);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].firstPath, "Canvas/Desc");
    EXPECT_EQ(found[0].secondPath, "Canvas/Level");
    EXPECT_EQ(found[0].firstText, "damage") << "the third wrapped line, without its markup";
    EXPECT_EQ(found[0].secondText, "Level 1");
    EXPECT_NE(found[0].Describe().find("Canvas/Desc 'damage' runs into Canvas/Level 'Level 1' over "), std::string::npos)
        << found[0].Describe();
}

// A label in a kit frame, placed by each case: the frame check finds it when it runs closer
// than the margin to the frame's rect, whatever its own rect says. Body text measures 14 units
// a character and 33.6 a line without a font.
TEST_F(KitTest, TheFrameCheckFindsTextsThatLeaveTheFrameTheyStandIn) {
    using Kit::TextStyle;
    // A case places its text and names the frame that must be reported, by its full path.
    struct Case {
        const char* what;
        std::function<void(Engine::RectTransform* root)> place;
        const char* frame;  // the frame named, empty when nothing is found
    };
    constexpr float kMargin = 4.0f;
    auto label = [](Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position, const char* text) {
        Engine::RichTextLabel* made = Kit::Label("Text", parent, size, position, TextStyle::Body);
        made->SetText(text);
        return made;
    };
    const Case cases[] = {
        {"a short text in a card", [&](Engine::RectTransform* root) {
             // Five characters take 70 units, well inside a card 200 wide.
             label(Kit::Card("Card", root, {200.0f, 80.0f}, {0.0f, 0.0f})->GetTransform(), {180.0f, 40.0f}, {0.0f, 0.0f}, "Short");
         }, ""},
        {"a text wider than its card, in a rect as wide", [&](Engine::RectTransform* root) {
             // The text takes 350 units and fits its own rect of 400, so an overflow check would
             // pass it; measured against the card of 200 it escapes.
             label(Kit::Card("Card", root, {200.0f, 80.0f}, {0.0f, 0.0f})->GetTransform(), {400.0f, 40.0f}, {0.0f, 0.0f},
                   "Far too long for the card");
         }, "Canvas/Card"},
        {"a text touching its card's outline", [&](Engine::RectTransform* root) {
             // 14 characters, 196 units, in a card 198 wide.
             label(Kit::Card("Card", root, {198.0f, 80.0f}, {0.0f, 0.0f})->GetTransform(), {198.0f, 40.0f}, {0.0f, 0.0f},
                   "Fourteen chars");
         }, "Canvas/Card"},
        {"a text low in a panel, under an unframed row", [&](Engine::RectTransform* root) {
             // The row sits 40 below the panel's centre and the text another 10, so the text is
             // centred on the panel's lower edge at -50 and hangs 16.8 under it. The row draws no
             // frame, so the search must go on up to the panel.
             Engine::RectTransform* panel = Kit::Panel("Panel", root, {300.0f, 100.0f}, {0.0f, 0.0f});
             Engine::RectTransform* row = Kit::Rect("Row", panel, {300.0f, 40.0f}, {0.0f, -40.0f});
             label(row, {280.0f, 40.0f}, {0.0f, -10.0f}, "Low");
         }, "Canvas/Panel"},
        {"a text in a card's rarity frame, on the card", [&](Engine::RectTransform* root) {
             // 12 characters, 168 units: inside the card's outline (188), not the frame's (184 - 8).
             Engine::Image* card = Kit::Card("Card", root, {200.0f, 80.0f}, {0.0f, 0.0f});
             // The frame is a sibling of the text and not its parent, so parents alone are not
             // enough to find it. The 168 units fit the card, which leaves 180 after outline and
             // margin, so the narrower frame has to be the one named.
             Kit::RarityFrame("Rarity", card->GetTransform(), {184.0f, 80.0f}, {0.0f, 0.0f}, 2);
             label(card->GetTransform(), {200.0f, 40.0f}, {0.0f, 0.0f}, "Twelve chars");
         }, "Canvas/Card/Rarity"},
        {"a text on a button's face", [&](Engine::RectTransform* root) {
             Kit::Button("Button", root, {240.0f, 84.0f}, {0.0f, 0.0f}, ButtonKind::Desired)
                 ->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>()->SetText("Battle");
         }, ""},
        {"a text out of a hidden card", [&](Engine::RectTransform* root) {
             Engine::Image* card = Kit::Card("Card", root, {200.0f, 80.0f}, {0.0f, 0.0f});
             // Switches off the card's image while its object stays active, so the text is still
             // drawn but there is no visible frame left to leave.
             card->SetEnabled(false);
             label(card->GetTransform(), {400.0f, 40.0f}, {0.0f, 0.0f}, "Far too long for the card");
         }, ""},
        {"a text with no frame round it", [&](Engine::RectTransform* root) {
             label(root, {400.0f, 40.0f}, {0.0f, 0.0f}, "Far too long for any card");
         }, ""},
    };
    for (const Case& c : cases) {
        Engine::RectTransform* root = Root();
        c.place(root);
        Step();
        const std::vector<TextFit::FrameEscape> found = TextFit::FindFrameEscapes(runtime, kMargin);
        if (std::string(c.frame).empty()) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found[0].Describe());
        } else {
            // The count is asserted first because the next line reads the first entry. It also
            // means that one text is reported against one frame, even when several surround it.
            ASSERT_EQ(found.size(), 1u) << c.what;
            EXPECT_EQ(found[0].framePath, c.frame) << c.what;
        }
        Engine::Object::DestroyImmediate(root->GetGameObject());
    }
}

// Pins the amounts and the wording of a report, where the test above checks which frame is named.
TEST_F(KitTest, TheFrameCheckSaysWhichSidesATextCrossesAndBy) {
    Engine::RectTransform* root = Root();
    Engine::Image* card = Kit::Card("Card", root, {200.0f, 80.0f}, {0.0f, 0.0f});
    // 20 characters, 280 units: 46 past the inside of the card's outline on each side, 50 past
    // the margin.
    Kit::Label("Text", card->GetTransform(), {300.0f, 40.0f}, {0.0f, 0.0f}, Kit::TextStyle::Body)->SetText("Twenty characters ok");
    Step();
    const std::vector<TextFit::FrameEscape> found = TextFit::FindFrameEscapes(runtime, 4.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, "Canvas/Card/Text");
    EXPECT_NEAR(found[0].left, 50.0f, 0.5f);
    EXPECT_NEAR(found[0].right, 50.0f, 0.5f);
    // A side that is not crossed gives zero or less: the line is 33.6 high in a card of 80. Such
    // sides are left out of the description below.
    EXPECT_LE(found[0].top, 0.0f);
    EXPECT_EQ(found[0].Describe(), "Canvas/Card/Text 'Twenty characters ok' leaves Canvas/Card by 50 px on the left, 50 px on the right");
}

// The size judged is the one on screen, font size times scale, against a least of 11. One label is
// under it by its font size and one by its parent's scale.
TEST_F(KitTest, TheSmallTextCheckFindsTextsDrawnUnderTheSmallestSize) {
    Engine::RectTransform* root = Root();
    Kit::Label("Small", root, {400.0f, 40.0f}, {0.0f, 100.0f}, Kit::TextStyle::Small)->SetText("Small print");
    Engine::RichTextLabel* tiny = Kit::Label("Tiny", root, {400.0f, 40.0f}, {0.0f, 0.0f}, Kit::TextStyle::Small);
    tiny->SetText("Tiny print");
    tiny->SetFontSize(10.0f);
    // Scaled down with its parent, a label reads smaller than its font size.
    Engine::RectTransform* shrunk = Kit::Rect("Shrunk", root, {400.0f, 40.0f}, {0.0f, -100.0f});
    // Brings the style's size of 22 down to 8.8 on screen, while the label's own font size stays
    // over the limit.
    shrunk->SetLocalScale({0.4f, 0.4f, 1.0f});
    Kit::Label("Name", shrunk, {400.0f, 40.0f}, {0.0f, 0.0f}, Kit::TextStyle::Small)->SetText("Shrunk name");
    Step();
    const std::vector<TextFit::SmallText> found = TextFit::FindSmallTexts(runtime, 11.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, "Canvas/Tiny");
    EXPECT_FLOAT_EQ(found[0].pixels, 10.0f);
    EXPECT_EQ(found[1].path, "Canvas/Shrunk/Name");
    EXPECT_NEAR(found[1].pixels, Theme::Fonts().small * 0.4f, 1e-3f);
    EXPECT_EQ(found[0].Describe(), "Canvas/Tiny 'Tiny print' is drawn 10.0 px high");
}

// The kit's pictures are drawn at more pixels than canvas units, so that they stay sharp on a
// scaled-up canvas, yet lay out and cut at their size in units.
TEST_F(KitTest, PicturesMadeAtADensityLayOutAtTheirSizeInUnits) {
    const Engine::Sprite* plain = nullptr;
    const Engine::Sprite* dense = nullptr;
    {
        // Made outside any density scope, so one unit is one pixel; this is the picture the dense
        // one is compared with.
        PictureCanvas canvas(16, 8);
        canvas.Paint(Engine::Color::White(), [](float x, float) { return x < 4.0f ? 1.0f : 0.0f; });
        EXPECT_EQ(canvas.Width(), 16);
        plain = EnsurePictureSprite("Test/Plain", canvas.Take(), {4.0f, 2.0f, 4.0f, 2.0f});
    }
    {
        PictureCanvas::ScopedDensity sharp(2.0f);
        PictureCanvas canvas(16, 8);
        EXPECT_EQ(canvas.Width(), 32);
        EXPECT_EQ(canvas.Height(), 16);
        // Coverage is asked in units: the left quarter is the first 8 of 32 pixels.
        canvas.Paint(Engine::Color::White(), [](float x, float) { return x < 4.0f ? 1.0f : 0.0f; });
        dense = EnsurePictureSprite("Test/Dense", canvas.Take(), {4.0f, 2.0f, 4.0f, 2.0f});
    }
    EXPECT_EQ(PictureCanvas::CurrentDensity(), 1.0f) << "the density ends with its scope";
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(Pixel("Test/Dense", 7, 0).a, 1.0f);
    EXPECT_EQ(Pixel("Test/Dense", 8, 0).a, 0.0f);
    // In pixels the dense sprite has twice the size and border. The doubled pixels per unit below
    // cancel that out when it is laid out.
    EXPECT_EQ(dense->size.x, 32.0f);
    EXPECT_EQ(dense->border.x, 8.0f);
    EXPECT_EQ(dense->pixelsPerUnit, 2.0f * plain->pixelsPerUnit);
    Engine::RectTransform* root = Root();
    for (const Engine::Sprite* sprite : {plain, dense}) {
        auto* image = Kit::Rect("Image", root, {10.0f, 10.0f}, {0.0f, 0.0f})->GetGameObject()->AddComponent<Engine::Image>();
        image->SetSprite(sprite);
        image->SetType(Engine::Image::Type::Sliced);
        // A sliced image prefers the width of its two side borders: 4 + 4 for the plain sprite,
        // and (8 + 8) / 2 for the dense one.
        EXPECT_FLOAT_EQ(image->PreferredWidth(), 8.0f) << sprite->name << ": the border's width in units";
        image->SetType(Engine::Image::Type::Simple);
        // Replaces the 10 by 10 given above with the sprite's size in units: 16 for the plain one,
        // and 32 / 2 for the dense one.
        image->SetNativeSize();
        EXPECT_FLOAT_EQ(Engine::RectTransform::Of(image->GetGameObject())->SizeDelta().x, 16.0f) << sprite->name;
    }
}

}  // namespace
