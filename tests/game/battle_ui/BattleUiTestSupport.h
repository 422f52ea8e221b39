#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/meta_system/MetaView.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/BattleUiWidgets.h"

namespace BattleUiTests {

// A car card that records, on unscaled time, when its one-second animation starts.
class FakeCard : public VL::MetaSystem::MetaView, public IAnimatedExpCard {
public:
    std::vector<float>* starts = nullptr;
    bool empty = false;
    Engine::Sequence CreateSequence() override {
        if (empty) return Engine::Sequence();
        std::vector<float>* log = starts;
        Engine::Sequence sequence = Engine::Tween::Sequence();
        sequence.AppendCallback([log] {
            if (log) log->push_back(Engine::Time::UnscaledTime());
        });
        sequence.AppendInterval(1.0f);
        return sequence;
    }
};

// The window manager of the sync scene with the given templates, initialised.
inline VL::WindowSystem::WindowManager* MakeWindowManager(const std::vector<VL::WindowSystem::Window*>& templates) {
    Engine::DeferActivation defer;
    Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
    object->AddComponent<Engine::Canvas>();
    auto* manager = object->AddComponent<VL::WindowSystem::WindowManager>();
    VL::WindowSystem::WindowManagerFade::Create(object->GetTransform());
    manager->SetWindowTemplates(templates);
    return manager;
}

// A card template the card container can bind to a link.
inline FakeCard* MakeCardTemplate(std::vector<float>* starts) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("Card");
    object->AddComponent<Engine::RectTransform>();
    object->AddComponent<VL::MetaSystem::MetaContext>();
    auto* card = object->AddComponent<FakeCard>();
    card->starts = starts;
    return card;
}

}  // namespace BattleUiTests
