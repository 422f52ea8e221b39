#include "game/meta_tutorial/MetaTutorialPicture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialCanvas.h"
#include "game/meta_tutorial/MetaTutorialScript.h"

void MetaTutorialPicture::Show() {
    Engine::GameObject* object = Engine::GameObject::Create("MetaTutorialPicture");
    auto* picture = object->AddComponent<MetaTutorialPicture>();
    Engine::DeferActivation defer;
    picture->m_runner = MetaTutorialCanvas::Build();
}

void MetaTutorialPicture::Update() {
    MetaTutorial* runner = m_runner.Get();
    if (m_shown || !runner || !runner->Finished()) return;
    m_shown = true;
    runner->EnableFade();
    runner->BlockInput();
    for (Engine::Button* button : Engine::Runtime::Current()->FindObjectsOfType<Engine::Button>()) {
        if (button->GetGameObject()->GetComponentInParent<MetaTutorial>(true)) continue;
        auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        runner->OverlayOverFade(rect);
        runner->ShowArrow(rect, MetaTutorial::ARROW_SIDE::UP, button);
        break;
    }
    MetaTutorialDialogue::Dialogue line;
    line.text = VL::LocaleSystem::LocaleString("MetaTutorial.Welcome");
    line.textColor = Engine::Color::White();
    line.speaker = MetaTutorialScript::Commander();
    line.position = MetaTutorialDialogue::Position::BOTTOM_RIGHT;
    line.horizontalOffset = 0.03f;
    line.verticalOffset = 0.05f;
    runner->ShowDialogue(line);
}
