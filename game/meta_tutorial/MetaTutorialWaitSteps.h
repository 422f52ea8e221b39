#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialStep.h"

class MetaCar;
class MetaPartItem;
namespace Engine {
class Button;
class Camera;
}  // namespace Engine
namespace VL::MetaSystem {
class MetaObject;
}

// Waits for a tap on a button: the button of a named object (or the first one below it), or of
// the view bound to a meta object under a named container. It lifts the element above the fade
// and points the arrow at it while it waits; the button's own listeners run as usual on the tap.
// Until the button is found it warns and tries again every frame. Its click listener goes when
// the step completes or is destroyed.
class MetaTutorialStepWaitForButton : public MetaTutorialStep {
public:
    static constexpr const char* NoNamedObjectWarning = "Can't find NamedObject {0}";
    static constexpr const char* NoContextWarning = "Can't find MetaContext with object {0} in NamedObject {1}";
    static constexpr const char* NoButtonWarning = "No Button component on {0} or children.";

    std::string m_namedObject;
    std::string m_containerNamedObject;
    Engine::Handle<VL::MetaSystem::MetaObject> m_metaObjectInContext;
    bool m_showOverFade = true;
    bool m_releaseOverlayOnComplete = false;
    bool m_waitWithReleaseUntilFadeHidden = true;
    bool m_showArrow = true;
    bool m_hideArrowOnComplete = true;
    MetaTutorial::ARROW_SIDE m_arrowSide = MetaTutorial::ARROW_SIDE::UP;

    MetaTutorialStepWaitForButton() = default;
    MetaTutorialStepWaitForButton(const MetaTutorialStepWaitForButton&) = default;

    // The button found, once the step has found one.
    Engine::Button* TargetButton() const { return m_button.Get(); }
    void OnDestroy() override;

protected:
    Engine::Routine OnInitialize() override;
    Engine::Routine OnComplete() override;

private:
    Engine::Routine Initialize();
    Engine::Routine Complete();
    // One try; the button or null (after a warning).
    Engine::Button* TryFind();
    void Warn(const std::string& text);
    void RemoveListener();

    Engine::Handle<Engine::Button> m_button;
    Engine::Event<>::Token m_listener = 0;
    bool m_clicked = false;
};

// Waits until the car has the part item installed.
class MetaTutorialStepWaitForItemInstall : public MetaTutorialStep {
public:
    static constexpr const char* NullError = "Item or car are null";

    Engine::Handle<MetaCar> m_car;
    Engine::Handle<MetaPartItem> m_item;

    MetaTutorialStepWaitForItemInstall() = default;
    MetaTutorialStepWaitForItemInstall(const MetaTutorialStepWaitForItemInstall&) = default;

protected:
    Engine::Routine OnRun() override;

private:
    Engine::Routine Run();
};

// Waits until no window is open.
class MetaTutorialStepWaitForWindowsToClose : public MetaTutorialStep {
public:
    MetaTutorialStepWaitForWindowsToClose() = default;
    MetaTutorialStepWaitForWindowsToClose(const MetaTutorialStepWaitForWindowsToClose&) = default;

protected:
    Engine::Routine OnInitialize() override;
    Engine::Routine OnRun() override;
};

// Stages one chest of the shown rewards screen and waits until the player has opened it: the
// fade, the chest's slot lifted above it with the arrow over it, and the chest model moved to
// the overlay layer, which a clone of the 3D scene's camera draws above everything. The model
// goes back to its layer once the opening has played.
class MetaTutorialStepWaitForRewardOpen : public MetaTutorialStep {
public:
    static constexpr const char* m_chestRootContainerNamedObject = "Tutorial_Container_ChestRoot";
    static constexpr const char* m_chestSlotContainerNamedObject = "Tutorial_Container_ChestSlot";
    static constexpr const char* m_3DSceneNamedObject = "Tutorial_Camera_3DScene";
    static constexpr const char* m_3DSceneOverlayLayer = "UI_3DScene_Overlay";
    static constexpr const char* CloneName = "Tutorial_Camera_3DScene_Overlay";
    static constexpr float CloneDepth = 9999.0f;

    // One-based.
    int32_t m_rewardNumber = 1;
    bool m_enableFade = true;
    bool m_disableFadeAfterOpen = true;

    MetaTutorialStepWaitForRewardOpen() = default;
    MetaTutorialStepWaitForRewardOpen(const MetaTutorialStepWaitForRewardOpen&) = default;

    // The overlay camera shared by every chest step; made on first use.
    static Engine::Camera* GetThreeDSceneCameraClone();
    static void Destroy3DCameraClone();
    // How many clones were made since the program started (tests count them).
    static int ClonesMade() { return s_clonesMade; }

    void OnSequenceCompleted() override { Destroy3DCameraClone(); }
    void OnDestroy() override { Destroy3DCameraClone(); }

protected:
    Engine::Routine OnInitialize() override;
    Engine::Routine OnRun() override;

private:
    Engine::Routine Run();

    static inline Engine::Handle<Engine::Camera> s_3DSceneCameraClone;
    static inline int s_clonesMade = 0;
};
