/*
 * Exercises three views of a car's abilities: a row of slots for a whole car, a detail panel for
 * one ability and an upgrade panel. A test builds the view by hand, fills its public fields with
 * fresh UI objects, binds a car or ability through the view's context and calls Step() before it
 * reads labels, groups and materials. The abilities belong to one car, Alpha, so a level set in a
 * test reaches the views bound to it. The click tests go on to compare levels, gold and the
 * windows asked for.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/screen_system/ContextCast.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaAbilityBasicView.h"
#include "game/meta_views/MetaAbilityUpgradeView.h"
#include "game/meta_views/MetaCarAbilitiesView.h"
#include "game/meta_views/CarViewWindows.h"
#include "VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

using VL::Utils::Helpers;

// Needs no content of its own: the tap test looks at whether it is open and which context it was
// opened with.
class AbilityWindowStandIn : public ContextWindow {};
// Opens the stand-in for the ability window.
class AbilityWindows : public IMetaViewWindows {
public:
    // The ability travels as the window's context, which the tap test reads back through
    // openedWith.
    void OpenAbilityWindow(MetaAbility& ability) override {
        VL::WindowSystem::WindowManager::Instance()->OpenWindow<AbilityWindowStandIn>(Engine::Handle<MetaAbility>(&ability));
    }
};

Engine::RichTextLabel* Label(const std::string& name) {
    return Engine::GameObject::Create(name)->AddComponent<Engine::RichTextLabel>();
}
// The views take a group as a list of objects. One object is enough here, so Shown() looks at the
// front element and must not be given an empty list.
std::vector<Engine::Handle<Engine::GameObject>> Group(const std::string& name) {
    return {Engine::GameObject::Create(name)};
}
bool Shown(const std::vector<Engine::Handle<Engine::GameObject>>& group) { return group.front()->ActiveSelf(); }

class MetaAbilityViewsTest : public VehicleViewTest {
protected:
    MetaAbility* Basic() const { return Ability("Ability_AlphaBasic"); }
    MetaAbility* Passive() const { return Ability("Ability_AlphaPassive"); }
    MetaAbility* Special() const { return Ability("Ability_AlphaSpecial"); }

    // A slot view with four of everything, the images showing "Slot0".."Slot3".
    MetaCarAbilitiesView* MakeSlots() {
        // Index i means the same slot in all five lists, so each pass has to append to every one
        // of them.
        auto* view = MakeView<MetaCarAbilitiesView>("Abilities");
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            auto* image = Engine::GameObject::Create("Icon" + n)->AddComponent<Engine::Image>();
            // A different starting sprite per slot lets the tests tell an icon that was left alone
            // or restored from one the view replaced.
            image->SetSprite("Slot" + n);
            view->m_Abilities.emplace_back(image);
            view->m_AbilitiesButton.emplace_back(Engine::GameObject::Create("Button" + n)->AddComponent<Engine::Button>());
            view->m_AbilitiesLocked.emplace_back(Engine::GameObject::Create("Locked" + n));
            view->m_AbilitiesUnlocked.emplace_back(Engine::GameObject::Create("Unlocked" + n));
            view->m_AbilitiesLevel.emplace_back(Label("Level" + n));
        }
        return view;
    }
};

TEST_F(MetaAbilityViewsTest, ThreeAbilitiesOnFourSlots) {
    // The rows below rely on this order and state: basic, passive, then the locked special, with
    // nothing for the fourth slot. The asserts stop the test here if the data differs, before the
    // rows fail for a less obvious reason.
    ASSERT_EQ(Alpha()->abillities.size(), 3u);
    ASSERT_EQ(Alpha()->abillities[1].Get(), Passive());
    ASSERT_FALSE(Special()->unlocked()) << "the special needs tier 2";
    MetaCarAbilitiesView* view = MakeSlots();
    view->Context()->SetObject(Alpha());
    Step();

    // One row per slot, in slot order. emptyMarker is compared with m_AbilitiesLocked, which is on
    // for a slot without an ability and off for a locked one; a locked ability is told apart by
    // its grey value and by both markers being off.
    const struct {
        const char* sprite;
        bool interactable, emptyMarker, unlockedMarker;
        float grey;
        const char* level;
    } slots[] = {
        {"", true, false, true, 0.0f, "1"},             // the basic attack has no icon of its own
        {"Icon_Passive", true, false, true, 0.0f, "1"},
        {"", true, false, false, 1.0f, "1"},            // locked: greyed, neither marker
        {"Slot3", false, true, false, 0.0f, ""},        // no ability: the template's sprite
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& expected = slots[i];
        // The sprite may be null; the check below then compares an empty name instead of reading
        // through the pointer.
        const Engine::Sprite* sprite = view->m_Abilities[i]->GetSprite();
        EXPECT_EQ(sprite ? sprite->name : "", expected.sprite) << i;
        EXPECT_EQ(view->m_AbilitiesButton[i]->Interactable(), expected.interactable) << i;
        EXPECT_EQ(view->m_AbilitiesLocked[i]->ActiveSelf(), expected.emptyMarker) << i;
        EXPECT_EQ(view->m_AbilitiesUnlocked[i]->ActiveSelf(), expected.unlockedMarker) << i;
        EXPECT_EQ(view->m_AbilitiesLevel[i]->Text(), expected.level) << i;
        // The greyscale is read for the locked slot alone; the 0 in the other rows is not
        // compared.
        if (expected.grey > 0.0f) {
            EXPECT_EQ(Helpers::GetImageMaterialGrayscale(view->m_Abilities[i]), expected.grey) << i;
        }
    }

    // There is no Step() between the change and the check, so the label has to be rewritten within
    // SetLevel itself and not on a later frame.
    Passive()->SetLevel(3);
    EXPECT_EQ(view->m_AbilitiesLevel[1]->Text(), "3") << "a level change redraws at once";

    // Binding null must release the callbacks that followed the car's abilities. The label then
    // keeps its last text: it still reads 3 after the level has gone to 4.
    view->Context()->SetObject(nullptr);
    EXPECT_TRUE(view->RegisteredCallbacks().empty());
    Passive()->SetLevel(4);
    EXPECT_EQ(view->m_AbilitiesLevel[1]->Text(), "3") << "no listener outlives the binding";
}

TEST_F(MetaAbilityViewsTest, TheSlotsPutTheirSpritesBackAndDropTheirMaterialCopiesWhenDestroyed) {
    MetaCarAbilitiesView* view = MakeSlots();
    view->Context()->SetObject(Alpha());
    Step();
    // Slot 2 holds the locked special. Its image is an object outside the view's own, so it
    // survives the view and can be inspected afterwards; the pointer is taken now because the
    // view's list cannot be read once the view is destroyed.
    Engine::Image* locked = view->m_Abilities[2].Get();
    ASSERT_NE(VL::Utils::GraphicMaterials::GetMaterial(locked), nullptr) << "the greyed icon has its own material";
    Engine::Object::Destroy(view->GetGameObject());
    Step();
    EXPECT_EQ(VL::Utils::GraphicMaterials::GetMaterial(locked), nullptr);
    ASSERT_NE(locked->GetSprite(), nullptr);
    EXPECT_EQ(locked->GetSprite()->name, "Slot2");
    // A callback left behind would run into the destroyed view here, so the log has to stay free
    // of errors.
    Passive()->SetLevel(2);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MetaAbilityViewsTest, ATapOnASlotOpensTheAbilityWindowOnlyForAnAbility) {
    StartWindows<AbilityWindowStandIn>();
    // Declared before the guard, because locals are destroyed in reverse order: the guard
    // uninstalls the pointer while this object still exists. The guard's deleter must not free
    // anything, as the object lives on the stack.
    AbilityWindows windows;
    // Uninstalled however the test ends.
    const std::unique_ptr<IMetaViewWindows, void (*)(IMetaViewWindows*)> installed(
        (IMetaViewWindows::Install(&windows), &windows), [](IMetaViewWindows*) { IMetaViewWindows::Install(nullptr); });
    MetaCarAbilitiesView* view = MakeSlots();
    view->Context()->SetObject(Alpha());
    Step();
    // Slot 3 has a button but no ability, and -1 is no slot at all. Both calls go straight to the
    // handler and must return without opening a window.
    view->OnClick(3);
    view->OnClick(-1);
    EXPECT_EQ(VL::WindowSystem::WindowManager::Instance()->OpenWindowCount(), 0);
    // Goes through the button instead of the handler, so it also proves that button 1 is wired to
    // slot 1, the passive ability.
    view->m_AbilitiesButton[1]->OnClick().Invoke();
    auto* window = VL::WindowSystem::WindowManager::Instance()->GetOpenWindow<AbilityWindowStandIn>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(VL::ScreenSystem::ContextAs<MetaAbility>(window->openedWith), Passive());
}

TEST_F(MetaAbilityViewsTest, TheBasicViewShowsLockAndMaximumLevel) {
    auto* view = MakeView<MetaAbilityBasicView>("Basic");
    view->m_TypeText = Label("Type");
    view->m_LockText = Label("Lock");
    view->m_LevelText = Label("Level");
    view->m_maxLevelText = Label("Max");
    // The three groups stand for states that exclude each other: locked, unlocked with levels
    // left, and at maximum level. The checks below walk through all three on the same view.
    view->m_UnlockedGroup = Group("Unlocked");
    view->m_LockedGroup = Group("LockedGroup");
    view->m_maxLevelGroup = Group("MaxGroup");
    view->m_LockEffect.emplace_back(Engine::GameObject::Create("Effect")->AddComponent<Engine::Image>());

    view->Context()->SetObject(Special());
    Step();
    // Without a lock format the label is the bare tier number; the format test further down gets
    // "Tier 2" for the same ability.
    EXPECT_EQ(view->m_LockText->Text(), "2");
    EXPECT_EQ(view->m_TypeText->Text(), Helpers::ColorTag(view->m_TypeTextTypeColor) + "Special</color>")
        << "the colour tag is closed";
    EXPECT_FALSE(Shown(view->m_UnlockedGroup));
    EXPECT_TRUE(Shown(view->m_LockedGroup));
    EXPECT_FALSE(Shown(view->m_maxLevelGroup));
    EXPECT_TRUE(view->LockEffectOn());

    Basic()->SetLevel(5);  // the balance table's player level cap
    // The view is reused, so rebinding has to take back what the locked ability left behind, the
    // lock effect included.
    view->Context()->SetObject(Basic());
    Step();
    EXPECT_FALSE(view->LockEffectOn());
    EXPECT_FALSE(Shown(view->m_UnlockedGroup));
    EXPECT_FALSE(Shown(view->m_LockedGroup));
    EXPECT_TRUE(Shown(view->m_maxLevelGroup));
    EXPECT_EQ(view->m_LevelText->Text(), "5");
    EXPECT_EQ(view->m_maxLevelText->Text(), "5");

    // Dropping from 5 to 4 needs no new binding: the view follows the bound ability and swaps the
    // maximum group for the unlocked one.
    Basic()->SetLevel(4);
    Step();
    EXPECT_TRUE(Shown(view->m_UnlockedGroup));
    EXPECT_FALSE(Shown(view->m_maxLevelGroup));

    // Binds the locked ability again so that the lock effect is on when the view is destroyed;
    // otherwise the teardown would have nothing to undo.
    view->Context()->SetObject(Special());
    Step();
    Engine::Object::Destroy(view->GetGameObject());
    Step();
    EXPECT_TRUE(log.Errors().empty()) << "the grey-out is reset before the view goes";
}

TEST_F(MetaAbilityViewsTest, TypeFormatsResolveTheTypeWordInItsColour) {
    // The $(name) parts are replaced by values of the ability. The "!" after the type word shows
    // that the colour tag closes right behind the word and does not take in the text that follows.
    StartLocale({{"TypeFormat", "Kind: $(Type)!"}, {"LockFormat", "Tier $(unlocksAtTier)"}});
    auto* view = MakeView<MetaAbilityBasicView>("Basic");
    view->m_TypeText = Label("Type");
    view->m_LockText = Label("Lock");
    view->m_TypeTextFormat.SetKey("TypeFormat");
    view->m_LockTextFormat.SetKey("LockFormat");
    view->m_TypeTextTypeColor = Engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    view->Context()->SetObject(Special());
    Step();
    EXPECT_EQ(view->m_TypeText->Text(), "Kind: " + Helpers::ColorTag(view->m_TypeTextTypeColor) + "Special</color>!");
    EXPECT_EQ(view->m_LockText->Text(), "Tier 2");
}

TEST_F(MetaAbilityViewsTest, AnAbilityAtLevelFourOnALevelSixCarShowsFourFiveAndFive) {
    StartLocale({{"LevelFormat", "Lv $(level)"}});
    // With the car at 6 and the ability at 4, the target is 4 + 1 = 5 and the required car level
    // is that same 5. A car level of 6 differs from both, so a label showing the car's own level
    // would be noticed.
    Alpha()->SetCarLevel(6);
    Basic()->SetLevel(4);
    // The first pass expects bare numbers, the second the same numbers through the format. The
    // second view is built while the first is still bound to the same ability.
    for (bool formatted : {false, true}) {
        auto* view = MakeView<MetaAbilityUpgradeView>("Upgrade");
        view->m_LevelFromText = Label("From");
        view->m_LevelToText = Label("To");
        view->m_UnitLevelRequiredText = Label("Required");
        view->m_UpgradePossibleGroup = Group("Possible");
        view->m_UpgradeImpossibleGroup = Group("Impossible");
        if (formatted) {
            view->m_LevelFormat.SetKey("LevelFormat");
            view->m_UnitLevelRequiredFormat.SetKey("LevelFormat");
        }
        view->Context()->SetObject(Basic());
        Step();
        const std::string prefix = formatted ? "Lv " : "";
        EXPECT_EQ(view->m_LevelFromText->Text(), prefix + "4");
        EXPECT_EQ(view->m_LevelToText->Text(), prefix + "5");
        EXPECT_EQ(view->m_UnitLevelRequiredText->Text(), prefix + "5");
        EXPECT_TRUE(Shown(view->m_UpgradePossibleGroup));
        EXPECT_FALSE(Shown(view->m_UpgradeImpossibleGroup));

        // At 6 the ability has caught up with its car, so no upgrade is left and the two groups
        // trade places.
        Basic()->SetLevel(6);
        Step();
        EXPECT_FALSE(Shown(view->m_UpgradePossibleGroup));
        EXPECT_TRUE(Shown(view->m_UpgradeImpossibleGroup));
        // Puts the level back for the second pass, whose first checks expect 4 again.
        Basic()->SetLevel(4);
    }
}

// What a tap on the upgrade button does. An upgrade the ability does not allow, or one without
// a price, neither sends the player to buy gold nor changes anything.
TEST_F(MetaAbilityViewsTest, TheUpgradeButtonChecksThatTheUpgradeIsAllowedBeforeTheGold) {
    // The rows imply the prices: going from level 1 to 2 costs 100 (1000 leaves 900) and from 2 to
    // 3 costs 250 (250 leaves 0), so holding exactly the price is enough. The last three rows have
    // too little gold as well, yet expect no request for more, because the upgrade is ruled out
    // first.
    const struct {
        const char* name;
        const char* ability;
        int32_t level, carLevel, gold;
        int32_t levelAfter, goldAfter;
        const char* window;  // the missing-resources request, or ""
    } cases[] = {
        {"allowed, enough gold", "Ability_AlphaBasic", 1, 3, 1000, 2, 900, ""},
        {"allowed, too little gold", "Ability_AlphaBasic", 1, 3, 50, 1, 50, "missing Resource_Gold 100"},
        {"allowed, the last affordable gold", "Ability_AlphaBasic", 2, 3, 250, 3, 0, ""},
        {"locked, too little gold", "Ability_AlphaSpecial", 1, 3, 50, 1, 50, ""},
        {"at the car's level, too little gold", "Ability_AlphaBasic", 3, 3, 50, 3, 50, ""},
        {"no price for the next level", "Ability_AlphaBasic", 3, 5, 50, 3, 50, ""},
    };
    // One view and one button serve all rows, so each pass sets the car level, ability level and
    // gold afresh and clears the recorded calls; otherwise a row would inherit the outcome of the
    // one before.
    auto* view = MakeView<MetaAbilityUpgradeView>("Upgrade");
    view->m_UpgradeButton = Engine::GameObject::Create("UpgradeButton")->AddComponent<Engine::Button>();
    for (const auto& c : cases) {
        MetaAbility* ability = Ability(c.ability);
        Alpha()->SetCarLevel(c.carLevel);
        ability->SetLevel(c.level);
        MetaResource::gold()->SetCount(c.gold);
        hooks.calls.clear();
        view->Context()->SetObject(ability);
        Step();
        view->m_UpgradeButton->OnClick().Invoke();
        EXPECT_EQ(ability->level(), c.levelAfter) << c.name;
        EXPECT_EQ(MetaResource::gold()->count(), c.goldAfter) << c.name;
        // Stays empty when nothing was requested, which is what most rows expect. rfind with
        // position 0 is a prefix test, so other recorded calls are passed over, and the last match
        // is kept.
        std::string window;
        for (const std::string& call : hooks.calls)
            if (call.rfind("missing", 0) == 0) window = call;
        EXPECT_EQ(window, c.window) << c.name;
    }
}

TEST_F(MetaAbilityViewsTest, AnUpgradeRedrawsTheCarsSlotsAtOnce) {
    MetaCarAbilitiesView* slots = MakeSlots();
    slots->Context()->SetObject(Alpha());
    auto* view = MakeView<MetaAbilityUpgradeView>("Upgrade");
    // Leaves room for the basic ability to rise from 1 to 2. Gold is not set here, so the test
    // depends on the starting amount covering the price of 100.
    Alpha()->SetCarLevel(3);
    view->Context()->SetObject(Basic());
    Step();
    // The upgrade is made in one view and read in the other, without a Step() between them: slot 0
    // must change through the shared ability alone.
    view->OnUpgradeClick();
    EXPECT_EQ(slots->m_AbilitiesLevel[0]->Text(), "2");
}

}  // namespace
}  // namespace VehicleViewTests
