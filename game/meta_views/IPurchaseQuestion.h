#pragma once
#include <functional>
#include <optional>
#include <string>

// How a product card asks the player to confirm a purchase paid with an in-game currency: the
// question window of the meta interface, which sits above the views, installs itself here.
class IPurchaseQuestion {
public:
    virtual ~IPurchaseQuestion() = default;
    // Asks `question` (none: the window's own text) with the positive answer as the desired one;
    // `answered` hears true only for the positive answer, false or nothing otherwise. False when
    // the question could not be asked (no window opened); `answered` is then never called.
    virtual bool Ask(std::optional<std::string> question, std::function<void(bool)> answered) = 0;

    // The installed question, or null; the installer outlives its installation.
    static IPurchaseQuestion* Installed() { return s_installed; }
    static void Install(IPurchaseQuestion* question) { s_installed = question; }

private:
    static inline IPurchaseQuestion* s_installed = nullptr;
};
