#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/meta_system/MetaView.h"
#include "game/meta_ui/CanvasScreen.h"

class MetaCar;
class SlidePanel;

// Thrown by the vehicle screen's show when it has no car in its context and no unlocked car.
class NoCarToShowError : public std::runtime_error {
public:
    NoCarToShowError() : std::runtime_error("Unable to pick car") {}
};

namespace Engine {
class Button;
}
namespace VL::MetaSystem {
class MetaObject;
}
namespace VL::Utils {
class RotateAroundAxis;
}

// The page of one car: its card, stats, abilities, part slots and training around the 3D
// showcase, which the player turns by dragging. Four modes slide different side panels in and
// out (Info, Train, and Upgrade, the unlock reveal); previous and next step through the
// unlocked cars by display name. The screen's own back step returns from Train or Upgrade to
// Info before the back key leaves the page.
//
// The screen is shown with a MetaCar as its context; the car the player steps to becomes the
// screen's current car.
class CanvasScreenVehicle : public CanvasScreen {
public:
    enum class Mode : int32_t { Initial = 0, Info = 1, Train = 2, Upgrade = 3 };


    // The car views of the page, all bound to the current car; missing entries are skipped.
    std::vector<Engine::Handle<VL::MetaSystem::MetaView>> m_CarViews;
    Engine::Handle<Engine::Button> m_LeftButton;
    Engine::Handle<Engine::Button> m_RightButton;
    Engine::Handle<Engine::Button> m_TrainButton;
    Engine::Handle<Engine::Button> m_UnlockButton;
    Engine::Handle<Engine::Button> m_InfoButton;
    Engine::Handle<SlidePanel> m_LeftBackPanel;
    Engine::Handle<SlidePanel> m_RightBackPanel;
    Engine::Handle<SlidePanel> m_LeftInfoPanel;
    Engine::Handle<SlidePanel> m_RightInfoPanel;
    Engine::Handle<SlidePanel> m_LeftTrainPanel;
    Engine::Handle<SlidePanel> m_RightTrainPanel;
    Engine::Handle<SlidePanel> m_NavigationPanel;
    Engine::Handle<SlidePanel> m_UnlockPanel;
    Engine::Handle<SlidePanel> m_UnlockTopPanel;
    Engine::Handle<SlidePanel> m_UnlockBottomPanel;
    Engine::Handle<VL::Utils::RotateAroundAxis> m_CarRotator;
    VL::LocaleSystem::LocaleString m_TrainHUDHeader;
    VL::LocaleSystem::LocaleString m_TrainHUDDesc;

    // The car shown: the one stepped to, else the screen's context when it is a MetaCar.
    MetaCar* CurrentCar() const;
    Mode CurrentMode() const { return m_CurrentMode; }
    // The current car's place among CarsToSwitch; -1 when it is not there (a locked car) or the
    // screen is hidden.
    int32_t CurrentCarIndex() const { return m_CurrentCarIndex; }
    const std::vector<Engine::Handle<MetaCar>>& CarsToSwitch() const { return m_CarsToSwitch; }
    bool InUnlockOnlySequence() const { return m_InUnlockOnlySequence; }
    void SetInUnlockOnlySequence(bool value) { m_InUnlockOnlySequence = value; }

    void SetCurrentCar(MetaCar* car);
    void SetCurrentMode(Mode mode, bool animate);
    void SetHUDForCurrentMode();
    // The unlocked cars by display name (equal names in the hub's order).
    void PrepareCarsToSwitch();

    // The buttons' actions.
    void OnLeftClick();
    void OnRightClick();
    void OnTrainClick();
    // Unlocks the current car; only when the unlock succeeded does the screen enter Upgrade,
    // turn the car back and play the showcase's reveal. A refused unlock changes nothing, so
    // the car is still shown locked.
    void OnUnlockClick();
    void OnInfoClick();

    // For the meta tutorial: opens the vehicle screen on `car` in the unlock-only sequence,
    // plays the showcase's reveal and ends once it has been set going. The car's unlocked flag
    // is left as it is. Ends at once when the screen manager refuses the switch.
    static Engine::Routine ShowUnlockSequence(Engine::Handle<MetaCar> car);

    void Start() override;
    void OnScreenWillHide() override;
    void OnScreenDidHide() override;
    void OnScreenWillShow() override;
    void OnScreenDidShow() override;
    bool ScreenCanGoBack() override;
    void ScreenGoBack() override;

private:
    Engine::Routine StartUp();
    void OnCarUnlockChanged(VL::MetaSystem::MetaObject& object, const std::string& property);
    void OnCarUnlockShowTopUI();
    void OnCarUnlockShowBottomUI();
    // Every car view that is a showcase starts its reveal; the first one's handle is returned.
    Engine::RoutineHandle InvokeReveals();
    void Step(int delta);

    int32_t m_CurrentCarIndex = -1;
    std::vector<Engine::Handle<MetaCar>> m_CarsToSwitch;
    Mode m_CurrentMode = Mode::Initial;
    bool m_InUnlockOnlySequence = false;
    Engine::RoutineHandle m_UnlockOnlyRoutine;
};
