#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/BattleServices.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/battle_ui/TargetingVisuals.h"
#include "game/combat/kits/CarKit.h"
#include "game/shell/NamedObject.h"
#include "game/support/ArenaFixture.h"

namespace HudTests {
namespace {

class BattleHudTest : public ArenaTest::ArenaFixture {};

TEST_F(BattleHudTest, BuildPlacesEveryHudObjectAndFillsTheSettingsTemplates) {
    BuildArena();
    Step();
    BattleHud* hud = BattleHud::Build();
    StepFrames(2);
    for (const char* name : {"HUDCanvas", "BarContainer", "PortraitContainer"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(NamedObject::Find(name), nullptr);
    }
    EXPECT_EQ(NamedObject::Find("BarContainer")->GetTransform()->Parent(), NamedObject::Find("HUDCanvas")->GetTransform());
    ASSERT_NE(AbilityManager::Instance(), nullptr);
    EXPECT_NE(ArcTargeter::Instance(), nullptr);
    EXPECT_NE(TargetingArrow::Instance(), nullptr);
    EXPECT_NE(TargetingCircle::Instance(), nullptr);
    EXPECT_FALSE(TargetingArrow::Instance()->IsVisible());
    EXPECT_NE(BattleHud::MovementLineTemplate(), nullptr);
    EXPECT_EQ(BattleServices::CombatTexts(), hud->m_notifications.Get());
    EXPECT_EQ(settingsManager->Data()->healthBarTemplate.Get(), hud->m_healthBarTemplate.Get());
    EXPECT_EQ(settingsManager->Data()->dialogueMarkerTemplate.Get(), hud->m_dialogueMarkerTemplate.Get());
}

TEST_F(BattleHudTest, AnExistingCanvasIsKeptAndTheTextTemplatesReadWell) {
    BuildArena();
    Engine::GameObject* canvas = Engine::RectTransform::Create("HUDCanvas")->GetGameObject();
    {
        Engine::DeferActivation defer;
        canvas->AddComponent<NamedObject>()->globalName = "HUDCanvas";
    }
    Step();
    BattleHud* hud = BattleHud::Build();
    Step();
    EXPECT_EQ(NamedObject::Find("HUDCanvas"), canvas);
    NotificationManager* texts = hud->m_notifications.Get();
    ASSERT_NE(texts, nullptr);
    const CombatText* all[] = {texts->m_physicalTemplate.Get(), texts->m_physicalCritTemplate.Get(),
                               texts->m_specialTemplate.Get(), texts->m_specialCritTemplate.Get(),
                               texts->m_healTemplate.Get(), texts->m_physicalMissTemplate.Get(),
                               texts->m_specialMissTemplate.Get(), texts->m_stunTemplate.Get(),
                               texts->m_charmTemplate.Get(), texts->m_immuneTemplate.Get()};
    for (const CombatText* t : all) ASSERT_NE(t, nullptr);
    EXPECT_EQ(static_cast<const DamageCombatText*>(texts->m_healTemplate.Get())->Format(12.0f), "+12");
    EXPECT_EQ(static_cast<const DamageCombatText*>(texts->m_physicalCritTemplate.Get())->Format(40.4f), "40!");
    EXPECT_EQ(texts->m_stunTemplate->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true)->Text(),
              "Stunned");
}

TEST_F(BattleHudTest, EveryCarBodyCarriesItsHudAndTeamIndicator) {
    CarBodyParts parts = BuildCarBody({});
    CarHUD* hud = parts.scripts->GetComponent<CarHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->PortraitTemplate(), nullptr);
    CarTeamIndicator* indicator = parts.model->GetComponentInChildren<CarTeamIndicator>(true);
    ASSERT_NE(indicator, nullptr);
    EXPECT_NE(indicator->GetComponent<Engine::SpriteRenderer>(), nullptr);
}

}  // namespace
}  // namespace HudTests
