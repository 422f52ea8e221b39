/*
 * Checks LocaleText, the component that resolves a key through the running LocaleSystem and writes
 * the result into a text component of the same object. The fixture starts an English and a German
 * table and builds labelled objects; the tests then change the key, resolver, locale or enabled
 * state and read the label. A LocaleText keeps its resolved text until something marks it dirty,
 * and much of what is checked here is when that happens and when it does not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleText.h"

using Engine::GameObject;
using Engine::RichTextLabel;
using LocaleTestSupport::MakeLocale;
using VL::LocaleSystem::LocaleSystem;
using VL::LocaleSystem::LocaleText;
using VL::LocaleSystem::MutableResolver;

// Keeps the German table as a member so that a test can switch to the very object it gave to the
// manager. English is current after StartTables because the fixture's device reports "en".
class LocaleTextTest : public LocaleTestSupport::LocaleTest {
protected:
    LocaleSystem* StartTables() {
        german = MakeLocale("de", "", 1, {{"Title", "Werkstatt"}, {"Other", "Straße"}});
        // Fmt exists only in English, and no table has Count, so its placeholder needs a resolver
        // to become a number.
        return Start({MakeLocale("en", "", 0, {{"Title", "Garage"}, {"Other", "Road"}, {"Fmt", "$(Count) cars"}}), german});
    }

    // An object with a label and, after it, a LocaleText of `key`.
    LocaleText* Labelled(const std::string& key, RichTextLabel** label = nullptr) {
        // The label is added at once, while the LocaleText waits for the deferred scope to end, so
        // it already has both its target and its key when it is activated.
        GameObject* object = GameObject::Create("Label");
        RichTextLabel* added = object->AddComponent<RichTextLabel>();
        if (label) *label = added;
        LocaleText* text = nullptr;
        {
            Engine::DeferActivation defer;
            text = object->AddComponent<LocaleText>();
            text->SetKey(key);
        }
        return text;
    }

    std::shared_ptr<const VL::LocaleSystem::LocaleData> german;
};

// The target is the first text-bearing component of the object, wherever the LocaleText is.
TEST_F(LocaleTextTest, TheTargetIsTheFirstComponentWithAWritableText) {
    StartTables();
    // Each row lists components in the order they are added. The target is an index into that
    // list, so "label before the field" expects 2, the label, since the image and the LocaleText
    // ahead of it do not count.
    enum class Part { Text, Label, Field, Image };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        int target;  // index into parts, -1 for none
    };
    const Case cases[] = {
        {"label after", {Part::Text, Part::Label}, 1},
        {"label before", {Part::Label, Part::Text}, 0},
        {"input field first", {Part::Field, Part::Label, Part::Text}, 0},
        {"label before the field", {Part::Image, Part::Text, Part::Label, Part::Field}, 2},
        {"no text", {Part::Image, Part::Text}, -1},
        {"alone", {Part::Text}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in the same order as parts, so that an index here can be compared with the target
        // of the row.
        std::vector<Engine::Component*> components;
        LocaleText* text = nullptr;
        {
            Engine::DeferActivation defer;
            GameObject* object = GameObject::Create(c.name);
            for (Part part : c.parts) {
                switch (part) {
                    case Part::Text: components.push_back(text = object->AddComponent<LocaleText>()); break;
                    case Part::Label: components.push_back(object->AddComponent<RichTextLabel>()); break;
                    case Part::Field: components.push_back(object->AddComponent<Engine::InputField>()); break;
                    case Part::Image: components.push_back(object->AddComponent<Engine::Image>()); break;
                }
            }
            // Set while activation is still held back, so the search for a target runs over the
            // complete object.
            text->SetKey("Title");
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            std::string written;
            // An image matches neither cast and leaves the string empty, so one comparison serves
            // all kinds of component.
            if (auto* label = dynamic_cast<RichTextLabel*>(components[i])) written = label->Text();
            if (auto* field = dynamic_cast<Engine::InputField*>(components[i])) written = field->Text();
            EXPECT_EQ(written, static_cast<int>(i) == c.target ? "Garage" : "") << i;
        }
        EXPECT_EQ(text->HasTarget(), c.target >= 0);
        // Without a target it disables itself for good.
        EXPECT_EQ(text->Enabled(), c.target >= 0);
    }
}

TEST_F(LocaleTextTest, KeyAndResolverChangesWriteAtOnce) {
    StartTables();
    RichTextLabel* label = nullptr;
    LocaleText* text = Labelled("Title", &label);
    EXPECT_EQ(label->Text(), "Garage");
    EXPECT_EQ(text->GetState(), LocaleText::State::Resolved);

    text->SetKey("Other");
    EXPECT_EQ(label->Text(), "Road");

    int count = 2;
    int asked = 0;
    // The resolver reads count by reference and counts its calls, which separates a new resolution
    // from a text that was merely kept.
    const MutableResolver counts([&](const std::string& key) -> std::optional<std::string> {
        ++asked;
        if (key == "Count") return std::to_string(count);
        return std::nullopt;
    });
    text->SetKey("Fmt");
    // No resolver is set yet, so the unknown Count stands for itself.
    EXPECT_EQ(label->Text(), "Count cars");
    text->SetResolver(counts);
    EXPECT_EQ(label->Text(), "2 cars");
    const int askedOnce = asked;

    // The same resolver again changes nothing, even when its values did.
    count = 3;
    // An equal resolver is ignored: it is not asked again, and the text stays at 2 although count
    // is now 3. New values behind the same resolver are therefore not picked up by setting it once
    // more.
    text->SetResolver(counts);
    EXPECT_EQ(asked, askedOnce);
    EXPECT_EQ(label->Text(), "2 cars");
    EXPECT_EQ(text->Text(), "2 cars");

    // Another resolver resolves again.
    text->SetResolver(MutableResolver([](const std::string& key) -> std::optional<std::string> {
        if (key == "Count") return "many";
        return std::nullopt;
    }));
    EXPECT_EQ(label->Text(), "many cars");
}

// Two texts with different keys show that the change reaches each enabled one and that each keeps
// its own key.
TEST_F(LocaleTextTest, ALocaleChangeRewritesEveryEnabledText) {
    LocaleSystem* system = StartTables();
    RichTextLabel* firstLabel = nullptr;
    RichTextLabel* secondLabel = nullptr;
    Labelled("Title", &firstLabel);
    Labelled("Other", &secondLabel);
    system->SwitchLocale(german, true);
    EXPECT_EQ(firstLabel->Text(), "Werkstatt");
    EXPECT_EQ(secondLabel->Text(), "Straße");
}

TEST_F(LocaleTextTest, ADisabledTextIsNotToldOfALocaleChange) {
    LocaleSystem* system = StartTables();
    RichTextLabel* kept = nullptr;
    RichTextLabel* rekeyed = nullptr;
    LocaleText* keptText = Labelled("Title", &kept);
    LocaleText* rekeyedText = Labelled("Title", &rekeyed);
    // The two texts are switched off in different ways, one by its own flag and one through its
    // object; neither hears of the switch.
    keptText->SetEnabled(false);
    rekeyedText->GetGameObject()->SetActive(false);

    system->SwitchLocale(german, true);
    EXPECT_EQ(kept->Text(), "Garage");
    EXPECT_EQ(keptText->GetState(), LocaleText::State::Resolved);
    // The new key is the only difference between the two: it makes this text resolve again when
    // enabled, by then from the German table.
    rekeyedText->SetKey("Other");

    // Enabled again, a text writes what it kept, unless its key changed meanwhile.
    keptText->SetEnabled(true);
    // It was never marked dirty, so it keeps the English text under a German locale until
    // something else makes it resolve.
    EXPECT_EQ(kept->Text(), "Garage");
    rekeyedText->GetGameObject()->SetActive(true);
    EXPECT_EQ(rekeyed->Text(), "Straße");
}

TEST_F(LocaleTextTest, ATextEnabledBeforeTheStartShowsNothingThenItsText) {
    RichTextLabel* label = nullptr;
    GameObject* object = GameObject::Create("Label");
    label = object->AddComponent<RichTextLabel>();
    // Gives the label a text of its own, so that the LocaleText replacing it can be seen even
    // before a manager exists.
    label->SetText("as built");
    // Added without deferring, so it is active before the manager starts and has to wait in the
    // dirty state.
    LocaleText* text = object->AddComponent<LocaleText>();
    text->SetKey("Title");
    EXPECT_EQ(label->Text(), "");
    EXPECT_EQ(text->GetState(), LocaleText::State::Dirty);

    // Nothing touches the text after this; the start of the manager alone makes it resolve and
    // write.
    StartTables();
    EXPECT_EQ(label->Text(), "Garage");
}

TEST_F(LocaleTextTest, ACopyWritesIntoItsOwnLabel) {
    StartTables();
    // The copy has to find the label of its own object. Had it kept the target of the original,
    // the text would land in the template.
    GameObject* original = GameObject::CreateTemplate("Row");
    RichTextLabel* originalLabel = original->AddComponent<RichTextLabel>();
    original->AddComponent<LocaleText>()->SetKey("Title");

    GameObject* copy = GameObject::Instantiate(original);
    EXPECT_EQ(copy->GetComponent<RichTextLabel>()->Text(), "Garage");
    EXPECT_EQ(copy->GetComponent<LocaleText>()->Key(), "Title");
    EXPECT_EQ(originalLabel->Text(), "");
}

TEST_F(LocaleTextTest, ADestroyedTextOrLabelIsLeftAlone) {
    LocaleSystem* system = StartTables();
    RichTextLabel* label = nullptr;
    LocaleText* gone = Labelled("Title", &label);
    // The label goes with the object, so both pointers are dead from here on; label is given a new
    // value by the next call.
    Engine::Object::DestroyImmediate(gone->GetGameObject());
    LocaleText* orphan = Labelled("Other", &label);
    // Only the label goes, while its LocaleText stays enabled. The switch must still resolve the
    // text without writing to the destroyed target.
    Engine::Object::DestroyImmediate(label);
    system->SwitchLocale(german, true);
    EXPECT_EQ(orphan->Text(), "Straße");
}
