#include "game/ui_kit/TextFit.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"

namespace TextFit {
namespace {

constexpr float kTolerance = 0.5f;

std::string PathOf(const Engine::GameObject* object) {
    std::string path = object->Name();
    for (const Engine::Transform* up = object->GetTransform()->Parent(); up; up = up->Parent())
        path = up->GetGameObject()->Name() + "/" + path;
    return path;
}

}  // namespace

std::string Overflow::Describe() const {
    return fmt::format("{}: '{}' is {:.0f} x {:.0f}, its rect {:.0f} x {:.0f}", path, text, textWidth, textHeight, rectWidth,
                       rectHeight);
}

std::vector<Overflow> FindOverflows(const Engine::Runtime& runtime) {
    std::vector<Overflow> found;
    for (const Engine::RichTextLabel* label : runtime.FindObjectsOfType<Engine::RichTextLabel>()) {
        if (!label->IsActiveAndEnabled() || label->CharacterCount() == 0) continue;
        const Engine::RectTransform* rect = Engine::RectTransform::Of(label->GetGameObject());
        if (!rect) continue;
        const Engine::Vector2 text = Engine::RichTextLabel::Measure(*label);
        const Engine::Rect box = rect->GetRect();
        if (text.x <= box.width + kTolerance && text.y <= box.height + kTolerance) continue;
        found.push_back(Overflow{PathOf(label->GetGameObject()), label->PlainText(), text.x, text.y, box.width, box.height});
    }
    return found;
}

}  // namespace TextFit
