#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Makes its scene object findable by a program-wide unique name, so that code elsewhere can
// reach it without holding a reference. One registry serves every scene; it never keeps an
// object alive, and entries whose object was destroyed count as absent. Names are compared
// exactly (case-sensitive).
//
// Names the game looks up by fixed text, which its scenes provide: "BarContainer",
// "ReloadSceneButton", "WaveMessage", "HUDCanvas", "CameraFrontPos", "CameraBackPos",
// "PortraitContainer", "CarHUDContainer", "TapAbilityCanvas", "TutorialFade", "UICamera",
// "Tutorial_Camera_3DScene", "Tutorial_Container_ChestRoot", "Tutorial_Container_ChestSlot".
class NamedObject : public Engine::Component {
public:
    // The name the object is registered under; set before the component wakes.
    std::string globalName;

    // The object registered under the name, or null. An entry whose object was destroyed is
    // removed and gives null, so a later object may take the name.
    static Engine::GameObject* Find(const std::string& name);

    // Registers the object. Throws std::invalid_argument "NamedObject has no globalName!" for
    // an empty name, and "NamedObject with globalName '<name>' already exists!" when a live
    // object holds the name already; the earlier registration then stays.
    void Awake() override;
    // Removes the entry, but only when it is this component's own registration: a duplicate
    // that was refused leaves the live original registered.
    void OnDestroy() override;

private:
    // The name this component registered under; empty when it registered nothing.
    std::string m_registeredName;
};
