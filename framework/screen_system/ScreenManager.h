#pragma once
#include "engine/core/Routine.h"
#include "framework/screen_system/ScreenManagerBase.h"
#include "framework/utils/Singleton.h"

namespace VL::ScreenSystem {

// The screen manager of a scene: class MetaScreens : public ScreenManager<MetaScreens>. It is a
// scene manager (SceneSingleton<T>): it lives and finalises with its scene.
//
// Set-up: the concrete manager's object is built in its scene (or under an
// Engine::DeferActivation scope, or inactive) and given its templates before it wakes:
//
//     auto* manager = object->AddComponent<MetaScreens>();
//     manager->SetHUDTemplate(hudTemplate);               // optional
//     manager->SetScreenTemplates({mainTemplate, shopTemplate});
//
// As for the windows, the manager's object is best the root canvas (a RectTransform with a
// Canvas) in which the screens' and the HUD's canvases nest.
//
// A template is a screen (or HUD) component on an object made with
// Engine::GameObject::CreateTemplate; its object tree is copied once under the manager's object.
// A template root stretched over its parent (a full page) is laid out without one; in the copy,
// which has the manager's rectangle, its parts are placed where their anchors put them there.
// A template object left inactive wakes its copy only when the copy is first shown. An object
// with a canvas gets an overriding sorting order: the HUD's (100 by default) and the screens'
// (0 by default).
//
// When the manager initialises it creates the HUD and the screens (nothing at all, not even the
// HUD, without screen templates), calls OnInitialize on every screen, then OnShowFirstScreen;
// when that shows nothing, the first screen is shown, animated, without context. The HUD is told
// the current screen in the late step after each switch.
template <class T>
class ScreenManager : public Utils::SceneSingleton<T>, public ScreenManagerBase {
public:
    void LateUpdate() override { LateStep(); }

protected:
    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = default;

    Engine::Routine OnInitialize() override {
        CreateScreens();
        return {};
    }
    void OnAfterInitialize() override {
        Utils::SceneSingleton<T>::OnAfterInitialize();
        InitializeScreens();
    }
    void OnFinalize() override {
        FinalizeScreens();
        Utils::SceneSingleton<T>::OnFinalize();
    }

private:
    Engine::Component& Host() override { return *this; }
};

}  // namespace VL::ScreenSystem
