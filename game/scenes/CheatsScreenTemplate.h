#pragma once

class CanvasScreen;

// The cheat screen's template for the meta scene's screen manager: a grid of buttons over a
// panel below the header bar, with the gold and gems counters shown so that their cheats can be
// watched. Only a development run has the screen: elsewhere Build makes nothing.
class CheatsScreenTemplate {
public:
    static constexpr const char* HeaderKey = "Cheats.Header";
    static constexpr const char* DescriptionKey = "Cheats.Desc";
    // The buttons' text before a cheat's label replaces it.
    static constexpr const char* ButtonKey = "Cheats.Button";
    static constexpr int Columns = 4;

    // Null outside a development run.
    static CanvasScreen* Build();
    // For the screen pictures: the cheat screen (a development run only).
    static void Open();
};
