/*
 * Shows a single posed moment of the meta tutorial: the fade, an arrow at a button and one spoken
 * line. Show creates the component and finds or builds a runner, then Update waits for that runner
 * to finish loading and sets the picture up once.
 */
#include "game/meta_tutorial/MetaTutorialPicture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialCanvas.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

void MetaTutorialPicture::Show() {
    Engine::GameObject* object = Engine::GameObject::Create("MetaTutorialPicture");
    auto* picture = object->AddComponent<MetaTutorialPicture>();
    if (MetaTutorial::Instantiated()) {
        picture->m_runner = MetaTutorial::EarlyInstance();
        return;
    }
    // Stays in scope until the method returns, so the runner is built and stored in m_runner
    // before it wakes.
    Engine::DeferActivation defer;
    picture->m_runner = MetaTutorialCanvas::Build();
}

void MetaTutorialPicture::Update() {
    MetaTutorial* runner = m_runner.Get();
    // Polled each frame until the runner is ready; m_shown then keeps the set-up from repeating.
    if (m_shown || !runner || runner->IsLoading()) return;
    m_shown = true;
    runner->EnableFade();
    runner->BlockInput();
    // The hub's battle button, as the first sequence shows it; else the scene's first button.
    Engine::Button* target = nullptr;
    if (Engine::GameObject* named = NamedObject::Find(MetaTutorialScript::HubMapButton))
        target = named->GetComponent<Engine::Button>();
    for (Engine::Button* button : Engine::Runtime::Current()->FindObjectsOfType<Engine::Button>()) {
        if (target) break;
        // Skips the tutorial's own buttons, such as those of the fade and arrow, and those without
        // a rect to point at. A button found by name ends the loop at once.
        if (!button->GetGameObject()->GetComponentInParent<MetaTutorial>(true) &&
            button->GetGameObject()->GetComponent<Engine::RectTransform>())
            target = button;
    }
    if (target) {
        auto* rect = target->GetGameObject()->GetComponent<Engine::RectTransform>();
        runner->OverlayOverFade(rect);
        runner->ShowArrow(rect, MetaTutorial::ARROW_SIDE::UP, target);
    }
    MetaTutorialDialogue::Dialogue line;
    line.text = VL::LocaleSystem::LocaleString("MetaTutorial.MapHint");
    line.textColor = Engine::Color::White();
    line.speaker = MetaTutorialScript::Commander();
    line.position = MetaTutorialDialogue::Position::CENTER_RIGHT;
    // As the shipped step places it: the tail over the Battle button.
    line.horizontalOffset = 0.34f;
    // Shown even when no button was found; the line then appears without an arrow.
    runner->ShowDialogue(line);
}
