#pragma once
#include "engine/math/Color.h"

// The look of the tutorial's interface: every colour and the sizes its templates use, in one
// place so that the interface kit's theme can take them over.
namespace TutorialLook {

inline constexpr Engine::Color DialoguePanel{0.10f, 0.12f, 0.16f, 0.94f};
inline constexpr Engine::Color DialogueFrame{0.95f, 0.62f, 0.15f, 1.0f};
inline constexpr Engine::Color PortraitBackdrop{0.18f, 0.21f, 0.28f, 1.0f};
inline constexpr Engine::Color ContinueArrow{1.0f, 0.86f, 0.3f, 1.0f};
inline constexpr Engine::Color Transparent{0.0f, 0.0f, 0.0f, 0.0f};

inline constexpr Engine::Color BubblePanel{0.97f, 0.96f, 0.92f, 1.0f};
inline constexpr Engine::Color BubbleText{0.12f, 0.13f, 0.16f, 1.0f};
// The speakers' names on the light bubble: deeper shades of their colours, which read on it
// (the dialogue's own shades read on its dark panel only).
inline constexpr Engine::Color MechanicNameOnBubble{0.0f, 0.40f, 0.62f, 1.0f};
inline constexpr Engine::Color TapArrow{1.0f, 0.86f, 0.3f, 1.0f};

// The dim over the battle while a skill is highlighted; its alpha is the fade's strength.
inline constexpr Engine::Color HighlightFade{0.0f, 0.0f, 0.0f, 0.72f};
inline constexpr Engine::Color StoryBackdrop{0.02f, 0.03f, 0.05f, 1.0f};
inline constexpr Engine::Color StoryText{1.0f, 0.93f, 0.75f, 1.0f};

// The speakers: the convoy's commander and its mechanic.
inline constexpr Engine::Color CommanderName{1.0f, 0.72f, 0.25f, 1.0f};
inline constexpr Engine::Color MechanicName{0.45f, 0.85f, 1.0f, 1.0f};
inline constexpr Engine::Color SpeakerText{0.93f, 0.94f, 0.97f, 1.0f};
// The paint of the speakers' car pictures.
inline constexpr Engine::Color SpeakerPaint{0.25f, 0.55f, 0.95f, 1.0f};

inline constexpr float DialogueWidth = 1100.0f;
inline constexpr float DialogueHeight = 250.0f;
inline constexpr float NameFontSize = 34.0f;
inline constexpr float LineFontSize = 30.0f;
inline constexpr float StoryFontSize = 46.0f;
inline constexpr float BubbleWidth = 440.0f;
inline constexpr float BubbleHeight = 150.0f;
inline constexpr float BubbleNameFontSize = 28.0f;
inline constexpr float BubbleTextFontSize = 24.0f;
// The bubble's padding round its texts, which it is sized to (no wider than BubbleWidth).
inline constexpr float BubblePadX = 18.0f;
inline constexpr float BubblePadTop = 12.0f;
inline constexpr float BubblePadBottom = 14.0f;
inline constexpr float BubbleLineGap = 2.0f;
// Over the picture to tap: the arrow's middle this high above its top edge, bouncing this
// much higher; the tail ends this far above the arrow's highest reach; the panel's foot stands
// this high above the picture.
inline constexpr float BubbleArrowSize = 48.0f;
inline constexpr float BubbleArrowRise = 28.0f;
inline constexpr float BubbleArrowBounce = 30.0f;
inline constexpr float BubbleTailGap = 4.0f;
inline constexpr float BubblePanelLift = 112.0f;

// Sorting orders of the tutorial's own canvases: the dim below the lifted portrait (90), the
// bubble above it, the story and end fade above the windows.
inline constexpr int FadeSortingOrder = 80;
inline constexpr int TapAbilitySortingOrder = 95;
inline constexpr int StorySortingOrder = 150;

// The program-drawn triangle of the arrows and tails.
inline constexpr const char* TriangleSprite = "TutorialTriangle";
inline constexpr const char* TriangleDownSprite = "TutorialTriangleDown";

}  // namespace TutorialLook
