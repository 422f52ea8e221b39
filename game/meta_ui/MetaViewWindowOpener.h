#pragma once
#include "game/meta_views/CarViewWindows.h"

// The window set of the car and item views: opens their windows through the window manager,
// animated. Installed for the program's life by the scenes that show those views.
class MetaViewWindowOpener : public IMetaViewWindows {
public:
    void OpenPartItemWindow(const PartItemWindowContext& context, ClosedCallback onClosed) override;
    void OpenCarTokenWindow(MetaCar& car) override;
    void OpenCarPromotedWindow(const CarPromotedWindowContext& context) override;
    void OpenAbilityWindow(MetaAbility& ability) override;
    void OpenCarInfoWindow(MetaCar& car) override;
    void CloseAllWindows() override;

    // Installs the one shared opener (again is harmless).
    static void InstallShared();
};
