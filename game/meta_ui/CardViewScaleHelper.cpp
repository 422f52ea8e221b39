/*
 * Stretches a view onto its parent through local scale, each axis on its own, so proportions may
 * change.
 */
#include "game/meta_ui/CardViewScaleHelper.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void CardViewScaleHelper::CalculateScale() {
    Engine::RectTransform* own = Engine::RectTransform::Of(GetGameObject());
    if (!own) return;
    const Engine::RectTransform* reference = own;
    if (Engine::Transform* parent = own->Parent())
        if (const Engine::RectTransform* parentRect = Engine::RectTransform::Of(parent->GetGameObject())) reference = parentRect;
    const Engine::Rect r = reference->GetRect(), o = own->GetRect();
    if (o.width == 0.0f || o.height == 0.0f) return;
    // A 300 by 200 parent over a 150 by 200 view gives (2, 1, 1).
    own->SetLocalScale(Engine::Vector3(r.width / o.width, r.height / o.height, 1.0f));
}
