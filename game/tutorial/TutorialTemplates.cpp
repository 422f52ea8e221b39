#include "game/tutorial/TutorialTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/HudPictures.h"
#include "game/shell/NamedObject.h"
#include "game/shell/UiBlocks.h"
#include "game/tutorial/DialogueWindow.h"
#include "game/tutorial/TutorialLook.h"
#include "game/tutorial/TutorialStepAction.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"
#include "game/tutorial/TutorialTapSkillWindow.h"
#include "game/tutorial/TutorialUi.h"

namespace {

using Engine::Vector2;

using TutorialUi::Fill;
using TutorialUi::Placed;
using TutorialUi::Stretched;
using TutorialUi::Text;

Engine::Image* Triangle(Engine::RectTransform* rect, Engine::Color colour, bool pointingDown = false) {
    const char* name = pointingDown ? TutorialLook::TriangleDownSprite : TutorialLook::TriangleSprite;
    HudPictures::EnsureTriangle(name, pointingDown);
    Engine::Image* image = Fill(rect, colour);
    image->SetSprite(std::string(name));
    return image;
}

// A canvas of the scene at its own sorting order, registered under its name.
Engine::GameObject* SceneCanvas(const char* objectName, const char* globalName, int sortingOrder) {
    Engine::GameObject* object = Stretched(objectName, nullptr)->GetGameObject();
    auto* canvas = object->AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    object->AddComponent<Engine::GraphicRaycaster>();
    Engine::DeferActivation defer;
    object->AddComponent<NamedObject>()->globalName = globalName;
    return object;
}

void Register(Engine::GameObject* object, const char* globalName) {
    Engine::DeferActivation defer;
    object->AddComponent<NamedObject>()->globalName = globalName;
}

}  // namespace

TutorialTemplates::Bubble TutorialTemplates::BuildBubble(Engine::Transform* parent) {
    using TutorialLook::BubbleArrowRise;
    using TutorialLook::BubbleArrowSize;
    Bubble bubble;
    // Both containers stand on the top centre of the picture to tap: the arrow just above it,
    // bouncing up and back, and the panel over the arrow's reach, its tail hanging straight down
    // towards the same picture and ending above the arrow, so that the two point as one.
    bubble.container = Placed("BubbleContainer", parent, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    Engine::RectTransform* panel = Placed("Bubble", bubble.container, {0.5f, 0.5f}, {0.5f, 0.0f},
                                          {TutorialLook::BubbleWidth, TutorialLook::BubbleHeight}, {0.0f, TutorialLook::BubblePanelLift});
    Fill(panel, TutorialLook::BubblePanel);
    Engine::RectTransform* name = Placed("Name", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {TutorialLook::BubbleWidth - 40.0f, 40.0f},
                                         {0.0f, -12.0f});
    bubble.name = Text(name, TutorialLook::BubbleNameFontSize, Engine::Color::Black(), Engine::TextAlignment::Left);
    Engine::RectTransform* text = Placed("Text", panel, {0.5f, 0.0f}, {0.5f, 0.0f},
                                         {TutorialLook::BubbleWidth - 40.0f, TutorialLook::BubbleHeight - 64.0f}, {0.0f, 12.0f});
    bubble.text = Text(text, TutorialLook::BubbleTextFontSize, TutorialLook::BubbleText, Engine::TextAlignment::TopLeft);
    const float tailTip = BubbleArrowRise + BubbleArrowSize * 0.5f + TutorialLook::BubbleArrowBounce + TutorialLook::BubbleTailGap;
    Engine::RectTransform* tail = Placed("Tail", bubble.container, {0.5f, 0.5f}, {0.5f, 1.0f},
                                         {30.0f, TutorialLook::BubblePanelLift - tailTip + 2.0f},
                                         {0.0f, TutorialLook::BubblePanelLift + 2.0f});
    Triangle(tail, TutorialLook::BubblePanel, true);

    bubble.arrowContainer = Placed("ArrowContainer", parent, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    Engine::RectTransform* arrow = Placed("Arrow", bubble.arrowContainer, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {BubbleArrowSize, BubbleArrowSize}, {0.0f, BubbleArrowRise});
    bubble.arrow = Triangle(arrow, TutorialLook::TapArrow, true);
    return bubble;
}

VL::WindowSystem::Window* TutorialTemplates::BuildDialogueWindow() {
    Engine::GameObject* object = UiBlocks::WindowObject("DialogueWindow");
    Engine::Transform* root = object->GetTransform();
    auto* window = object->AddComponent<DialogueWindow>();

    // Placed above the bottom of the screen when the window opens.
    Engine::RectTransform* box = Placed("DialoguePanel", root, {0.5f, 0.5f}, {0.5f, 0.0f},
                                        {TutorialLook::DialogueWidth, TutorialLook::DialogueHeight}, {0.0f, 0.0f});
    window->m_dialoguePanelGroup = box->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    Fill(Stretched("Frame", box), TutorialLook::DialogueFrame);
    Engine::RectTransform* inner = Stretched("Background", box);
    inner->SetSizeDelta({-8.0f, -8.0f});
    Fill(inner, TutorialLook::DialoguePanel);

    // Unflipped, the speaker stands on the right (orientation Right); a Left line mirrors the two
    // sides, and the text block turns back within its side so that it reads the right way.
    Engine::RectTransform* speakerSide = Stretched("SpeakerSide", box);
    Engine::RectTransform* backdrop = Placed("PortraitBackdrop", speakerSide, {1.0f, 0.5f}, {0.5f, 0.5f}, {230.0f, 230.0f},
                                             {-135.0f, 0.0f});
    Fill(backdrop, TutorialLook::PortraitBackdrop);
    Engine::RectTransform* posScale = Placed("AvatarPosScale", backdrop, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.0f, 100.0f}, {0.0f, 0.0f});
    Engine::RectTransform* flip = Stretched("AvatarFlip", posScale);
    // Centred, so that a picture at its native size keeps to the middle.
    Engine::RectTransform* avatar = Placed("Avatar", flip, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.0f, 100.0f}, {0.0f, 0.0f});
    window->m_speakerAvatar = Fill(avatar, Engine::Color::White());
    window->m_speakerAvatarPosScale = posScale;
    window->m_speakerAvatarFlip = flip;

    Engine::RectTransform* textSide = Stretched("TextSide", box);
    const float textWidth = TutorialLook::DialogueWidth - 300.0f;
    Engine::RectTransform* textBlock = Placed("TextBlock", textSide, {0.0f, 0.5f}, {0.5f, 0.5f},
                                              {textWidth, TutorialLook::DialogueHeight - 40.0f}, {30.0f + textWidth * 0.5f, 0.0f});
    Engine::RectTransform* name = Placed("SpeakerName", textBlock, {0.5f, 1.0f}, {0.5f, 1.0f}, {textWidth, 46.0f}, {0.0f, 0.0f});
    window->m_speakerName = Text(name, TutorialLook::NameFontSize, Engine::Color::White(), Engine::TextAlignment::Left);
    Engine::RectTransform* line = Placed("DialogueText", textBlock, {0.5f, 0.0f}, {0.5f, 0.0f},
                                         {textWidth, TutorialLook::DialogueHeight - 100.0f}, {0.0f, 0.0f});
    window->m_dialogueText = Text(line, TutorialLook::LineFontSize, TutorialLook::SpeakerText, Engine::TextAlignment::TopLeft);
    Engine::RectTransform* arrow = Placed("ContinueArrow", textBlock, {1.0f, 0.0f}, {1.0f, 0.0f}, {34.0f, 34.0f}, {0.0f, 0.0f});
    window->m_continueArrow = Triangle(arrow, TutorialLook::ContinueArrow);
    window->m_flipObjects = {Engine::Handle<Engine::RectTransform>(speakerSide), Engine::Handle<Engine::RectTransform>(textSide),
                             Engine::Handle<Engine::RectTransform>(textBlock)};

    // Taps anywhere advance the conversation.
    Engine::RectTransform* overlay = Stretched("Overlay", root);
    Fill(overlay, TutorialLook::Transparent, true);
    window->m_overlayButton = overlay->GetGameObject()->AddComponent<Engine::Button>();
    return window;
}

VL::WindowSystem::Window* TutorialTemplates::BuildTapSkillWindow() {
    Engine::GameObject* object = UiBlocks::WindowObject("TutorialTapSkillWindow");
    auto* window = object->AddComponent<TutorialTapSkillWindow>();
    // The battle stays visible and takes its taps: no dim, and nothing of the window takes a tap.
    window->SetAllowFade(false);
    Engine::RectTransform* base = Stretched("WindowBase", object->GetTransform());
    window->m_windowBase = base;
    const Bubble bubble = BuildBubble(base);
    window->m_bubbleContainer = bubble.container;
    window->m_speakerName = bubble.name;
    window->m_speakerText = bubble.text;
    window->m_arrowContainer = bubble.arrowContainer;
    window->m_arrow = bubble.arrow;
    return window;
}

void TutorialTemplates::BuildSceneInterface() {
    // The dim of the skill highlight, off until the step fades it in.
    Engine::GameObject* fadeCanvas = SceneCanvas("TutorialFadeLayer", "TutorialFadeLayer", TutorialLook::FadeSortingOrder);
    Engine::RectTransform* dim = Stretched(TutorialStepHighlightSkill::FadeNamedObject, fadeCanvas->GetTransform());
    // The image starts switched off (its object stays active, so that its name registers).
    Fill(dim, TutorialLook::HighlightFade, true)->SetEnabled(false);
    Register(dim->GetGameObject(), TutorialStepHighlightSkill::FadeNamedObject);

    // The bubble canvas: child 0 a spacer, child 1 the window base holding the bubble.
    Engine::GameObject* tap = SceneCanvas(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject,
                                          TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject,
                                          TutorialLook::TapAbilitySortingOrder);
    auto* tapGroup = tap->AddComponent<Engine::CanvasGroup>();
    tapGroup->SetBlocksRaycasts(false);
    Stretched("Spacer", tap->GetTransform());
    BuildBubble(Stretched("WindowBase", tap->GetTransform()));
    tap->GetComponent<Engine::Canvas>()->SetEnabled(false);

    // The story and end-of-tutorial canvas: a dark backdrop and a line, hidden until used.
    Engine::GameObject* story = SceneCanvas(FadeCanvasObjectName, FadeCanvasName, TutorialLook::StorySortingOrder);
    auto* storyGroup = story->AddComponent<Engine::CanvasGroup>();
    storyGroup->SetAlpha(0.0f);
    storyGroup->SetBlocksRaycasts(false);
    storyGroup->SetInteractable(false);
    Fill(Stretched("Backdrop", story->GetTransform()), TutorialLook::StoryBackdrop, true);
    Engine::RectTransform* line = Placed("StoryText", story->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1100.0f, 300.0f}, {0.0f, 0.0f});
    Text(line, TutorialLook::StoryFontSize, TutorialLook::StoryText, Engine::TextAlignment::Center);
    story->AddComponent<Engine::Button>();
    story->GetComponent<Engine::Canvas>()->SetEnabled(false);

    // The interface camera the bubble steps look for; the interface draws without it.
    Engine::GameObject* uiCamera = Engine::GameObject::Create(TutorialStepHighlightSkill::UICameraNamedObject);
    uiCamera->AddComponent<Engine::Camera>()->SetEnabled(false);
    Register(uiCamera, TutorialStepHighlightSkill::UICameraNamedObject);

    // The cars' bars fade as one. While the scene builds, names are not registered yet.
    Engine::GameObject* bars = NamedObject::Find(MatchManager::BarContainerName);
    if (!bars) bars = Engine::GameObject::Find(MatchManager::BarContainerName);
    if (bars) {
        if (!bars->GetComponent<Engine::CanvasGroup>()) bars->AddComponent<Engine::CanvasGroup>();
        Register(bars, TutorialStepAction::HudContainerName);
    }
}
