/*
 * Builds small interface trees for the tests of the car views and records which windows those
 * views ask for. MakeView gives an object its transform, its context and the view; the other
 * makers hang labels, images, buttons or plain groups below an owner and return handles ready to
 * be put into the view's fields. Shown then reads back which parts the view switched on.
 * RecordingWindows stands in for the window set and opens nothing.
 */
#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_views/CarViewWindows.h"

namespace CarViewsTests {

template <class T>
using H = Engine::Handle<T>;

// An interface object with a MetaContext and a view of class V, in the scene (or a template).
template <class V>
V* MakeView(const std::string& name, bool asTemplate = false) {
    // The transform and the context are added before the view, so the view is never on an object
    // that lacks them. The caller gets a plain pointer, valid as long as the object lives.
    Engine::GameObject* object = asTemplate ? Engine::GameObject::CreateTemplate(name) : Engine::GameObject::Create(name);
    object->AddComponent<Engine::RectTransform>();
    object->AddComponent<VL::MetaSystem::MetaContext>();
    return object->template AddComponent<V>();
}

inline H<Engine::RichTextLabel> Label(Engine::Component* owner, const std::string& name) {
    return H<Engine::RichTextLabel>(
        Engine::RectTransform::Create(name, owner->GetTransform())->GetGameObject()->AddComponent<Engine::RichTextLabel>());
}
inline H<Engine::Image> Image(Engine::Component* owner, const std::string& name) {
    return H<Engine::Image>(Engine::RectTransform::Create(name, owner->GetTransform())->GetGameObject()->AddComponent<Engine::Image>());
}
inline H<Engine::Button> Button(Engine::Component* owner, const std::string& name) {
    Engine::GameObject* object = Engine::RectTransform::Create(name, owner->GetTransform())->GetGameObject();
    // The image goes on before the button, so the button has a graphic on its own object from the
    // start.
    object->AddComponent<Engine::Image>();
    return H<Engine::Button>(object->AddComponent<Engine::Button>());
}
inline H<Engine::GameObject> Group(Engine::Component* owner, const std::string& name) {
    return H<Engine::GameObject>(Engine::RectTransform::Create(name, owner->GetTransform())->GetGameObject());
}
inline std::vector<H<Engine::GameObject>> Groups(Engine::Component* owner, const std::string& name, int count) {
    std::vector<H<Engine::GameObject>> groups;
    // Names are numbered from 0: "Star" with a count of 3 gives Star0, Star1 and Star2.
    for (int i = 0; i < count; ++i) groups.push_back(Group(owner, name + std::to_string(i)));
    return groups;
}
inline std::vector<H<Engine::Image>> Images(Engine::Component* owner, const std::string& name, int count) {
    std::vector<H<Engine::Image>> images;
    for (int i = 0; i < count; ++i) images.push_back(Image(owner, name + std::to_string(i)));
    return images;
}
// Which of the objects are active themselves, as a string of 0 and 1.
template <class T>
std::string Shown(const std::vector<H<T>>& objects) {
    std::string shown;
    for (const auto& object : objects) {
        const Engine::GameObject* game = nullptr;
        // A game object is asked directly, a component through the object it sits on. An empty
        // handle counts as not shown, so the string keeps one character per entry: three entries
        // with the middle one off or gone give "101".
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            game = object.Get();
        else
            game = object ? object->GetGameObject() : nullptr;
        shown += game && game->ActiveSelf() ? '1' : '0';
    }
    return shown;
}
// For a single component, where null also reads as not shown.
inline bool Shown(const Engine::Component* component) { return component && component->GetGameObject()->ActiveSelf(); }

// Records what the views ask of the window set, and keeps the part window's closed callback.
class RecordingWindows : public IMetaViewWindows {
public:
    std::vector<PartItemWindowContext> partWindows;
    // Empty until a part window is opened, and replaced by each later opening. A test calls it to
    // play the closing of the window.
    ClosedCallback partClosed;
    // Points at the caller's cars without owning them, so it must not be read after they are gone.
    std::vector<MetaCar*> tokenWindows;
    std::vector<CarPromotedWindowContext> promotedWindows;
    // One list across all kinds of request, so that a test can check their order as well as their
    // number.
    std::vector<std::string> calls;

    void OpenPartItemWindow(const PartItemWindowContext& context, ClosedCallback onClosed) override {
        partWindows.push_back(context);
        partClosed = std::move(onClosed);
        calls.push_back("part");
    }
    void OpenCarTokenWindow(MetaCar& car) override {
        tokenWindows.push_back(&car);
        calls.push_back("token");
    }
    void OpenCarPromotedWindow(const CarPromotedWindowContext& context) override {
        promotedWindows.push_back(context);
        calls.push_back("promoted");
    }
    // Only noted: the recorded windows stay listed and partClosed is not called.
    void CloseAllWindows() override { calls.push_back("close all"); }
};

}  // namespace CarViewsTests
