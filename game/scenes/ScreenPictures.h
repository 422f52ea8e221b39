#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// The screens and windows the game can be opened on to picture them: `armored-lanes --screen
// NAME` (with --screenshot to write the picture) boots the game over its save as usual and, once
// the meta scene shows, opens the named screen or window. Each screen and window of the game
// adds itself to the list as it lands; the text-fit check runs over all of them.
class ScreenPictures {
public:
    struct Entry {
        const char* name;
        // What the entry shows, one line.
        const char* what;
        // Opens it; the meta scene is active and the managers are initialised.
        void (*open)();
    };

    static const std::vector<Entry>& Entries();
    // The entry of that name, or null.
    static const Entry* Find(const std::string& name);
    // Opens the named entry as soon as the meta scene shows; false for a name not in the list.
    static bool OpenWhenReady(const std::string& name);
};

// Waits, across scene loads, for the meta scene and the window manager, then opens its entry
// once and removes itself. The battle tutorial of a fresh data folder gives way to the meta
// scene without being counted as played.
class ScreenPictureOpener : public Engine::Component {
public:
    std::string m_name;
    void Update() override;

private:
    bool m_waited = false;
};
