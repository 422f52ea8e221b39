#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/RichTextLabel.h"

// The pieces the celebration windows (promotion, level-up) build their openings from: pops of
// elements and the title entrance of their rows. All tweens run on unscaled time when the
// window plays the sequence.
namespace CelebrationRows {

// The pop of every celebration element: from scale 0 to 1 over `time`, elastic ease-out.
inline constexpr float PopTime = 0.4f;

// Sets `element` to scale 0 and makes its pop; an empty handle when it is absent.
Engine::TweenHandle Pop(Engine::GameObject* element, float time = PopTime);
// Sets `element` to scale 0 and appends its pop; nothing when it is absent.
void AppendPop(Engine::Sequence& sequence, Engine::GameObject* element, float time = PopTime);
// A row title's entrance: from `scale` and transparent to scale 1 over `time` (exponential
// ease-out), turning opaque over half of it. Empty without a label.
Engine::Sequence TitleEntrance(Engine::RichTextLabel* title, float scale, float time);
// Sets the label's text, or clears it for none; nothing without a label.
void SetOptionalText(const Engine::Handle<Engine::RichTextLabel>& label, const std::optional<std::string>& text);

// Instantiates a row template under `root` as its index-th row (sibling index `index`).
template <class Row>
Row* InstantiateRow(const Row* rowTemplate, Engine::Transform* root, int index) {
    if (!rowTemplate || !root) return nullptr;
    Row* row = Engine::GameObject::Instantiate(rowTemplate, root);
    if (row) {
        row->GetGameObject()->SetActive(true);
        row->GetTransform()->SetSiblingIndex(index);
    }
    return row;
}

}  // namespace CelebrationRows
