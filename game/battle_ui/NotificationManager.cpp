#include "game/battle_ui/NotificationManager.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/HudWaits.h"
#include "game/battle_ui/CombatText.h"

NotificationManager::NotificationManager(const NotificationManager& other)
    : VL::Utils::SceneSingleton<NotificationManager>(other),
      m_notificationContainer(other.m_notificationContainer),
      m_physicalTemplate(other.m_physicalTemplate),
      m_physicalCritTemplate(other.m_physicalCritTemplate),
      m_specialTemplate(other.m_specialTemplate),
      m_specialCritTemplate(other.m_specialCritTemplate),
      m_healTemplate(other.m_healTemplate),
      m_physicalMissTemplate(other.m_physicalMissTemplate),
      m_specialMissTemplate(other.m_specialMissTemplate),
      m_stunTemplate(other.m_stunTemplate),
      m_charmTemplate(other.m_charmTemplate),
      m_immuneTemplate(other.m_immuneTemplate) {}

Engine::Routine NotificationManager::OnInitialize() { co_await WaitForManager<GameSettingsManager>(); }

void NotificationManager::OnAfterInitialize() { BattleServices::SetCombatTexts(this); }

void NotificationManager::OnFinalize() {
    if (BattleServices::CombatTexts() == this) BattleServices::SetCombatTexts(nullptr);
}

void NotificationManager::ShowText(Car* car, const std::any& value, TextMap* map,
                                   const Engine::Handle<CombatText>& textTemplate) {
    if (!car) {
        Engine::Log::Warning("No car!", GetGameObject());
        return;
    }
    if (!map) {
        Engine::Log::Warning("No container!", GetGameObject());
        return;
    }
    CombatText* text = LiveText(car, *map);
    if (!text) {
        map->erase(car);
        CombatText* source = textTemplate.Get();
        text = source ? source->GetPooledInstance<CombatText>() : nullptr;
        if (!text) return;
        Engine::Transform* parent = m_notificationContainer ? m_notificationContainer->GetTransform() : GetTransform();
        if (text->GetGameObject()->ActiveInHierarchy() && CombatText::HudHidden()) text->ReturnToPool();
        const bool live = text->GetGameObject()->ActiveInHierarchy();
        if (live) (*map)[car] = text;
        if (live) text->SetStackRow(FreeRow(car, parent, text));
        Engine::Handle<NotificationManager> self(this);
        text->Initialize(car, value, parent, [self, car, map] {
            if (NotificationManager* manager = self.Get()) manager->RemoveFromContainer(car, map);
        });
        if (!live) return;
    }
    if (typeid(*text) == typeid(DamageCombatText)) text->AddValue(value);
}

bool NotificationManager::RemoveFromContainer(Car* car, TextMap* map) {
    if (!car || !map) return false;
    return map->erase(car) > 0;
}

CombatText* NotificationManager::LiveText(Car* car, const TextMap& map) const {
    auto it = map.find(car);
    return it == map.end() ? nullptr : it->second.Get();
}

int NotificationManager::FreeRow(const Car* car, const Engine::Transform* container, const CombatText* except) const {
    std::vector<int> taken;
    if (container)
        for (std::size_t i = 0; i < container->ChildCount(); ++i) {
            const Engine::GameObject* child = container->GetChild(i)->GetGameObject();
            const auto* shown = child->ActiveSelf() ? child->GetComponent<CombatText>() : nullptr;
            if (shown && shown != except && shown->IsInitialized() && shown->Owner() == car)
                taken.push_back(shown->StackRow());
        }
    int row = 0;
    while (std::find(taken.begin(), taken.end(), row) != taken.end()) ++row;
    return row;
}
