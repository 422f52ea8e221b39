#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "framework/locale_system/LocaleString.h"

class MetaCar;
namespace Engine {
struct Sprite;
}

// A speaker of the battle dialogues: the name and colours of its lines and the picture the
// dialogue window shows (size, scale, offset and mirroring). Shared by the lines it speaks; two
// lines have the same speaker when they hold the same object.
class DialogueNPC {
public:
    VL::LocaleSystem::LocaleString speakerName;
    Engine::Color speakerNameColor = Engine::Color::Black();
    Engine::Color speakerTextColor = Engine::Color::Black();
    const Engine::Sprite* speakerSprite = nullptr;
    // The picture of the meta tutorial's speech box; not shown by the battle window.
    const Engine::Sprite* metaSpeakerSprite = nullptr;
    bool flipSprite = false;
    bool useNativeSize = true;
    float width = 100.0f;
    float height = 100.0f;
    float scaleMultiplier = 1.0f;
    float horizontalOffset = 0.0f;
    float verticalOffset = 0.0f;

    // Shows this speaker's look on a dialogue window of the loaded scenes; nothing without one.
    void TestWithCurrentDialogueWindow() const;
};

// One line of a dialogue: who speaks, the car whose health bar marks the speaker while the
// line shows (none: no marker), the side the speaker stands on and the text.
class DialogueEntry {
public:
    enum class Orientation : int32_t { Left = 0, Right = 1 };

    std::shared_ptr<const DialogueNPC> NPC;
    Engine::Handle<MetaCar> CarToMark;
    Orientation orientation = Orientation::Left;
    VL::LocaleSystem::LocaleString Text;
};

// A conversation: its lines in order. The dialogue window is opened with one as its context.
class Dialogue {
public:
    std::vector<DialogueEntry> m_Entries;
    const std::vector<DialogueEntry>& entries() const { return m_Entries; }
};
