#pragma once
#include "game/meta_views/CarViewWindows.h"

// The window set of the car and item views: opens their windows through the window manager,
// animated. Installed for the program's life by the scenes that show those views.
class MetaViewWindowOpener : public IMetaViewWindows {
public:
    void OpenPartItemWindow(const PartItemWindowContext& context, ClosedCallback onClosed) override;
    void OpenCarTokenWindow(MetaCar& car) override;
    void OpenCarPromotedWindow(const CarPromotedWindowContext& context) override;
    void CloseAllWindows() override;

    // Installs the one shared opener and names the ability and car info windows (again is
    // harmless).
    static void InstallShared();
};
