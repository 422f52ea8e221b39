#pragma once

class CanvasScreenHUD;
class MetaFlight;
class MetaPlayer;

// Puts the meta game's views into the header bar's places: the player badge (name, level, the
// experience bar) and a counter per currency, the keys counter with its regeneration timer.
// Counters and badge receive the reward flights of their rewards. Each place binds its object
// when the bar starts. A tap on a counter opens the shop on the product that sells its currency
// (CanvasScreenShop::OpenForResource), a tap on the badge the profile.
class HeaderBarViews {
public:
    // Adds the views to the header bar's template `hud` and returns it.
    static CanvasScreenHUD* Add(CanvasScreenHUD* hud);
    // The flight template: the reward's icon with a few sparks around it.
    static MetaFlight* BuildFlightTemplate();
    // A tap on the badge: the player's profile window, animated.
    static void OpenProfile(MetaPlayer& player);
};
