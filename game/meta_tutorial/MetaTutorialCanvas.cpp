#include "game/meta_tutorial/MetaTutorialCanvas.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle_ui/HudPictures.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialDialogue.h"
#include "game/shell/NamedObject.h"
#include "game/tutorial/TutorialLook.h"
#include "game/tutorial/TutorialUi.h"

namespace {

using Engine::Vector2;

using TutorialUi::Fill;
using TutorialUi::Placed;
using TutorialUi::Stretched;
using TutorialUi::Text;

Engine::Canvas* OwnCanvas(Engine::GameObject* object, int sortingOrder) {
    auto* canvas = object->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sortingOrder);
    object->AddComponent<Engine::GraphicRaycaster>();
    return canvas;
}

constexpr float kBoxWidth = 820.0f;
// Low enough to stand between a screen's rows (under the rewards' chests, over a page's button)
// with the tail reaching what it points at.
constexpr float kBoxHeight = 176.0f;
constexpr float kPicture = 150.0f;
constexpr Engine::Color kFade{0.0f, 0.0f, 0.0f, 0.0f};

// The speech box: a backdrop on each side for the picture (the left one used in the left
// column), the picture, the name and the line, and the tail below the box.
void BuildSpeechBox(Engine::Transform* canvasRoot, MetaTutorialDialogue* dialogue) {
    Engine::RectTransform* box =
        Placed("Box", canvasRoot, {1.0f, 0.5f}, {1.0f, 0.5f}, {kBoxWidth, kBoxHeight}, {-40.0f, 0.0f});
    dialogue->m_mainTransform = box;
    Engine::RectTransform* holder = Stretched("Backgrounds", box);
    holder->SetAnchoredPosition({-6.0f, -6.0f});
    dialogue->m_backgroundContainer = holder;
    Engine::RectTransform* left = Stretched("LeftBackground", holder);
    dialogue->m_leftBackground = Fill(left, TutorialLook::DialoguePanel);
    Engine::RectTransform* right = Stretched("RightBackground", holder);
    dialogue->m_rightBackground = Fill(right, TutorialLook::DialoguePanel);
    // The frame runs round the whole backdrop, as the battle dialogue's does: it moves with the
    // backdrops, which sit a little off the box on the side away from the picture.
    Engine::RectTransform* frame = Stretched("Frame", holder);
    frame->SetSizeDelta({8.0f, 8.0f});
    Fill(frame, TutorialLook::DialogueFrame);
    frame->GetTransform()->SetSiblingIndex(0);
    // The tail as authored hangs below the box; its pivot lies on the box's middle line, so that
    // the box's mirroring in the bottom row puts it above the box. It shows only while it points
    // at what the arrow points at, turned and stretched towards it by the box.
    constexpr float kTailHeight = 30.0f;
    Engine::RectTransform* tail = Placed("Tail", box, {0.5f, 0.5f}, {0.5f, (kBoxHeight * 0.5f + kTailHeight) / kTailHeight},
                                         {44.0f, kTailHeight}, {kBoxWidth * 0.25f, 0.0f});
    HudPictures::EnsureTriangle(TutorialLook::TriangleDownSprite, true);
    dialogue->m_dialogueArrow = Fill(tail, TutorialLook::DialogueFrame);
    dialogue->m_dialogueArrow->SetSprite(std::string(TutorialLook::TriangleDownSprite));

    Engine::RectTransform* backdrop =
        Placed("PictureBackdrop", box, {0.0f, 0.5f}, {0.0f, 0.5f}, {kPicture, kPicture}, {20.0f, 0.0f});
    Fill(backdrop, TutorialLook::PortraitBackdrop);
    Engine::RectTransform* picture = Stretched("Speaker", backdrop);
    dialogue->m_speakerIcon = Fill(picture, Engine::Color::White());
    Engine::RectTransform* name = Placed("Name", box, {0.0f, 1.0f}, {0.0f, 1.0f}, {kBoxWidth - kPicture - 70.0f, 44.0f},
                                         {kPicture + 44.0f, -16.0f});
    dialogue->m_speakerText = Text(name, TutorialLook::NameFontSize, TutorialLook::CommanderName, Engine::TextAlignment::Left);
    Engine::RectTransform* line = Placed("Line", box, {0.0f, 0.0f}, {0.0f, 0.0f},
                                         {kBoxWidth - kPicture - 70.0f, kBoxHeight - 80.0f}, {kPicture + 44.0f, 16.0f});
    dialogue->m_dialogueText = Text(line, TutorialLook::LineFontSize, TutorialLook::SpeakerText, Engine::TextAlignment::TopLeft);
    // The whole box is the tap that advances it.
    box->GetGameObject()->AddComponent<Engine::Image>()->SetColor(TutorialLook::Transparent);
    dialogue->m_advanceDialogueButtons.emplace_back(box->GetGameObject()->AddComponent<Engine::Button>());
    box->GetGameObject()->SetActive(false);
}

}  // namespace

MetaTutorial* MetaTutorialCanvas::Build(Engine::Transform* parent) {
    if (!NamedObject::Find(MetaTutorialDialogue::UICameraName)) {
        Engine::GameObject* camera = Engine::GameObject::Create(MetaTutorialDialogue::UICameraName, parent);
        Engine::DeferActivation defer;
        camera->AddComponent<NamedObject>()->globalName = MetaTutorialDialogue::UICameraName;
    }
    Engine::GameObject* object = Stretched(RunnerName, parent)->GetGameObject();
    Engine::RectTransform* canvasRect = Stretched("TutorialCanvas", object->GetTransform());
    Engine::Canvas* canvas = OwnCanvas(canvasRect->GetGameObject(), TutorialSortingOrder);

    Engine::RectTransform* fadeRect = Stretched("Fade", canvasRect);
    Engine::Image* fade = Fill(fadeRect, kFade);
    fadeRect->GetGameObject()->AddComponent<Engine::Button>();

    // The arrow's tip reaches a little over the edge it stands at, so that the arrow reads as
    // touching the element and stays clear of what lies beyond that edge.
    Engine::RectTransform* arrowRect = Placed("Arrow", canvasRect, {0.5f, 0.5f}, {0.5f, 0.3f}, {64.0f, 64.0f}, {0.0f, 0.0f});
    HudPictures::EnsureTriangle(TutorialLook::TriangleDownSprite, true);
    Engine::Image* arrow = Fill(arrowRect, TutorialLook::TapArrow);
    arrow->SetSprite(std::string(TutorialLook::TriangleDownSprite));
    arrowRect->GetGameObject()->AddComponent<Engine::Button>();
    arrowRect->GetGameObject()->SetActive(false);

    Engine::GameObject* speech = Stretched("SpeechBox", canvasRect)->GetGameObject();
    Engine::RectTransform* dialogueCanvas = Stretched("DialogueCanvas", speech->GetTransform());
    OwnCanvas(dialogueCanvas->GetGameObject(), DialogueSortingOrder);
    auto* dialogue = speech->AddComponent<MetaTutorialDialogue>();
    BuildSpeechBox(dialogueCanvas, dialogue);

    auto* runner = object->AddComponent<MetaTutorial>();
    runner->m_tutorialCanvas = canvas;
    runner->m_dialogueManager = dialogue;
    runner->m_blockingFade = fade;
    runner->m_highlightArrow = arrow;
    runner->m_allowArrowToBeClickedInsteadOfButton = true;
    return runner;
}
