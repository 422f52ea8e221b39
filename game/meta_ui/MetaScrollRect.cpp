/*
 * Measures how far a list must scroll to reveal an object's view. Start caches the two components
 * that RequiredScrollToShow needs, so before it has run the answer is 0.
 */
#include "game/meta_ui/MetaScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaView.h"

void MetaScrollRect::Start() {
    scroll = GetGameObject()->GetComponent<Engine::ScrollRect>();
    tweener = GetGameObject()->GetComponent<ScrollRectTweener>();
}

float MetaScrollRect::RequiredScrollToShow(const VL::MetaSystem::MetaObject* object) {
    Engine::ScrollRect* view = scroll.Get();
    Engine::RectTransform* content = view ? view->Content() : nullptr;
    if (!content || !object) return 0.0f;
    Engine::RectTransform* target = nullptr;
    for (const VL::MetaSystem::MetaView* shown : content->GetGameObject()->GetComponentsInChildren<VL::MetaSystem::MetaView>()) {
        // Views without a context are skipped. The first match wins if the object is shown twice.
        if (shown->Context() && shown->Context()->GetObject() == object) {
            target = Engine::RectTransform::Of(shown->GetGameObject());
            break;
        }
    }
    const ScrollRectTweener* tween = tweener.Get();
    // A caller can't tell this 0 from a measured distance of zero.
    if (!target || !tween) return 0.0f;
    const Engine::Vector2 distance = tween->CalculateDistanceToShow(target);
    return view->Horizontal() ? distance.x : distance.y;
}
