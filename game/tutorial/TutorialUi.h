#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"

// The building blocks of the tutorials' interfaces built in code.
namespace TutorialUi {

// A rect filling its parent.
inline Engine::RectTransform* Stretched(const char* name, Engine::Transform* parent) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    return rect;
}

// A rect of `size` whose pivot sits on the parent's point `anchor`, `position` away from it.
inline Engine::RectTransform* Placed(const char* name, Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 pivot,
                                     Engine::Vector2 size, Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

inline Engine::Image* Fill(Engine::RectTransform* rect, Engine::Color colour, bool takesTaps = false) {
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(colour);
    image->SetRaycastTarget(takesTaps);
    return image;
}

inline Engine::RichTextLabel* Text(Engine::RectTransform* rect, float fontSize, Engine::Color colour,
                                   Engine::TextAlignment alignment) {
    auto* label = rect->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(fontSize);
    label->SetColor(colour);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace TutorialUi
