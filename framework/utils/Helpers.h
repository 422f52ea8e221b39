#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "framework/utils/EasingCurves.h"
#include "framework/utils/HelpersGeometry.h"
#include "framework/utils/ITimeText.h"


namespace Utils {

// Raised by the material readers when an image renders with no material at all.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A range whose elements convert to Handle<T> (raw pointers or handles of T or a subclass).
template <class R, class T>
concept HandleRange = std::ranges::input_range<R> &&
                      std::convertible_to<std::ranges::range_value_t<R>, Engine::Handle<T>>;

// Small stateless helpers for filling interface elements and scene objects. Every setter takes
// a possibly missing target (null, or a handle whose object has been destroyed) and then does
// nothing, silently, so that views can be written against templates in which any element may be
// absent. Range forms apply the single form to each element in order, skipping missing ones.
// The engine has one text label class, RichTextLabel, which serves as both the plain and the
// rich-text label. Materials of graphics are those of VL::Utils::GraphicMaterials; an image
// "renders with" its own material, else the default one. The easing curves and geometry come
// from the two base classes.
class Helpers : public EasingCurves, public HelpersGeometry {
public:
    static constexpr std::string_view ColorBeginTag = "<color=";
    static constexpr std::string_view ColorBeginTagEnd = ">";
    static constexpr std::string_view ColorCloseTag = "</color>";
    static constexpr std::string_view SpriteBeginTag = "<sprite name=";
    static constexpr std::string_view SpriteBeginTagEnd = ">";
    // The float shader property of interface materials that can be greyed out (0 = colour).
    static constexpr std::string_view GrayscaleAmountProperty = "_GrayscaleAmount";

    template <class T>
    using H = Engine::Handle<T>;

    // Texts.
    static void SetText(H<Engine::RichTextLabel> label, const std::string& text);
    // The first active label on the button's object or below it.
    static void SetText(H<Engine::Button> button, const std::string& text);
    // Disables the label, sets the text and enables it again, so its geometry is rebuilt at once.
    static void SetTextWithQuads(H<Engine::RichTextLabel> label, const std::string& text);
    static void SetTextColor(H<Engine::RichTextLabel> label, Engine::Color color);
    static void SetTextAlpha(H<Engine::RichTextLabel> label, float alpha);

    // Images and colours.
    static void SetImage(H<Engine::Image> image, const Engine::Sprite* sprite);
    // The sprite of the button's target graphic when that is an image.
    static void SetImage(H<Engine::Button> button, const Engine::Sprite* sprite);
    static void SetImageNativeSize(H<Engine::Image> image);
    static void SetImageFill(H<Engine::Image> image, float amount);
    static void SetImageColor(H<Engine::Graphic> graphic, Engine::Color color);
    // The image on the button's own object (not its children).
    static void SetImageColor(H<Engine::Button> button, Engine::Color color);
    template <HandleRange<Engine::Graphic> R>
    static void SetImageColor(const R& graphics, Engine::Color color) {
        for (const auto& g : graphics) SetImageColor(H<Engine::Graphic>(g), color);
    }
    static void SetImageAlpha(H<Engine::Graphic> graphic, float alpha);
    static void SetSpriteColor(H<Engine::SpriteRenderer> renderer, Engine::Color color);
    static void SetSpriteAlpha(H<Engine::SpriteRenderer> renderer, float alpha);
    static void SetCanvasGroupAlpha(H<Engine::CanvasGroup> group, float alpha);
    // A label or an image gets the colour's red, green and blue with its own alpha; any other
    // component is left alone.
    static void SetRGB(H<Engine::Component> component, Engine::Color color);

    // Materials of images.
    static void SetImageMaterial(H<Engine::Image> image, Engine::Material* material);
    // Nothing for a blank keyword; otherwise switches the keyword on the material the image
    // renders with, touching it only when its state differs. An image that renders with the
    // shared default material is first given its own instance of it (SetImageMaterialInstance),
    // so that the change stays with that image; the same holds for the float setters below.
    static void SetImageMaterialKeyword(H<Engine::Image> image, std::string_view keyword, bool enabled);
    // Nothing for a blank name; otherwise sets the float on the material the image renders with.
    static void SetImageMaterialFloat(H<Engine::Image> image, std::string_view name, float value);
    // std::invalid_argument "Invalid arguments." for a missing image or a blank name;
    // MissingReferenceError "Image has no material" without a material to render with.
    static float GetImageMaterialFloat(H<Engine::Image> image, std::string_view name);
    static void SetImageMaterialGrayscale(H<Engine::Image> image, bool enabled);
    static void SetImageMaterialGrayscale(H<Engine::Image> image, float amount);
    static float GetImageMaterialGrayscale(H<Engine::Image> image);
    // Gives the image a private copy of its material, named "<name> (Instance)", once: nothing
    // when the material's name already contains "Instance".
    static void SetImageMaterialInstance(H<Engine::Image> image);
    // Destroys the image's own material when its name contains requiredText (callers pass
    // "Instance"); the image then renders with the default material. The shared default
    // material is never destroyed.
    static void DestroyImageMaterialInstance(H<Engine::Image> image, std::string_view requiredText);

    // Activity, interaction and hierarchy.
    static void SetActive(H<Engine::GameObject> object, bool active);
    template <HandleRange<Engine::GameObject> R>
    static void SetActive(const R& objects, bool active) {
        for (const auto& o : objects) SetActive(H<Engine::GameObject>(o), active);
    }
    // Element i gets the flag when i < count, its opposite otherwise. With an expected count,
    // element i of n stands for slot (i x expectedCount) div n instead of i.
    template <HandleRange<Engine::GameObject> R>
    static void SetActiveRange(const R& objects, bool active, int count) {
        ForEachSlot(objects, -1, [&](auto& o, int64_t slot) { SetActive(H<Engine::GameObject>(o), Pick(active, slot < count)); });
    }
    template <HandleRange<Engine::GameObject> R>
    static void SetActiveRange(const R& objects, bool active, int count, int expectedCount) {
        ForEachSlot(objects, expectedCount, [&](auto& o, int64_t slot) { SetActive(H<Engine::GameObject>(o), Pick(active, slot < count)); });
    }
    // Element i gets the flag when its slot (as above) equals index, its opposite otherwise.
    template <HandleRange<Engine::GameObject> R>
    static void SetActiveIndex(const R& objects, bool active, int index) {
        ForEachSlot(objects, -1, [&](auto& o, int64_t slot) { SetActive(H<Engine::GameObject>(o), Pick(active, slot == index)); });
    }
    template <HandleRange<Engine::GameObject> R>
    static void SetActiveIndex(const R& objects, bool active, int index, int expectedCount) {
        ForEachSlot(objects, expectedCount, [&](auto& o, int64_t slot) { SetActive(H<Engine::GameObject>(o), Pick(active, slot == index)); });
    }
    static void SetActiveSceneObject(H<Engine::Component> component, bool active);
    template <HandleRange<Engine::Component> R>
    static void SetActiveSceneObjectRange(const R& components, bool active, int count, int expectedCount = -1) {
        ForEachSlot(components, expectedCount, [&](auto& c, int64_t slot) { SetActiveSceneObject(H<Engine::Component>(c), Pick(active, slot < count)); });
    }
    template <HandleRange<Engine::Component> R>
    static void SetActiveSceneObjectIndex(const R& components, bool active, int index, int expectedCount = -1) {
        ForEachSlot(components, expectedCount, [&](auto& c, int64_t slot) { SetActiveSceneObject(H<Engine::Component>(c), Pick(active, slot == index)); });
    }
    static void SetActiveScriptComponent(H<Engine::Component> component, bool enabled);
    static void SetEnabled(H<Engine::Component> component, bool enabled);
    // Sets the flag; with tintText, when the button's first child carries a label, gives that
    // label the button's normal (flag set) or disabled (flag clear) colour.
    static void SetInteractable(H<Engine::Button> button, bool interactable, bool tintText);
    static void AddListenerOnClick(H<Engine::Button> button, const std::function<void()>& action);
    template <HandleRange<Engine::Button> R>
    static void AddListenerOnClick(const R& buttons, const std::function<void()>& action) {
        for (const auto& b : buttons) AddListenerOnClick(H<Engine::Button>(b), action);
    }
    // Nothing for a blank trigger name.
    static void SetAnimationTrigger(H<Engine::Animator> animator, std::string_view trigger);
    static void SetLocalScale(H<Engine::Component> component, Engine::Vector3 scale);
    static void SetLocalScale(H<Engine::GameObject> object, Engine::Vector3 scale);
    static void SetLocalPosition(H<Engine::Component> component, Engine::Vector3 position);
    static void SetAsLastSibling(H<Engine::Component> component);
    static void SetAsFirstSibling(H<Engine::Component> component);
    // Sets the widget's time, then its countdown flag.
    static void SetTime(H<VL::Utils::ITimeText> widget, std::optional<VL::Utils::ITimeText::TimePoint> time,
                        bool countdown);
    // False for a missing component; otherwise destroys its scene object (at the end of the
    // frame) and returns true.
    static bool DestroySceneObject(H<Engine::Component> component);
    // False for a missing component; otherwise destroys the component alone and returns true.
    static bool Destroy(H<Engine::Component> component);
    // -1 for a missing transform or one without children; otherwise destroys every child's
    // object, last to first, at the end of the frame, and returns how many.
    static int DestroyChildren(H<Engine::Transform> transform);

    // Strings and numbers.
    // "#RRGGBBAA": each channel x 255 truncated toward zero, upper-case hex of at least two
    // digits, unclamped (1.5 gives "17E"; a negative channel its 32-bit two's complement).
    static std::string ColorToHexString(Engine::Color color);
    // "<color=#RRGGBBAA>".
    static std::string ColorTag(Engine::Color color);
    // "<sprite name=NAME>".
    static std::string SpriteTag(std::string_view spriteName);
    // The nearest integer as "N0" when the value lies less than 0.02 from it, else "N1"
    // (VL::Utils::NumberFormat): 2.99 gives "3", 2.97 "3.0", 1234 "1,234".
    static std::string ToPrettyString(float value);
    // min <= value < max.
    static bool IntInRange(int value, int min, int max) { return min <= value && value < max; }

    // Generic utilities.
    // Shuffles in place and returns the same list: for i from the length down to 1, swaps
    // element i-1 with one drawn from [0, i) by the engine's uniform source (never Rand's).
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        for (size_t i = list.size(); i >= 1; --i) {
            std::uniform_int_distribution<size_t> pick(0, i - 1);
            using std::swap;
            swap(list[i - 1], list[pick(ShuffleRng())]);
        }
        return list;
    }
    // An independent copy of a value type (its copy constructor must copy deeply).
    template <class T>
    static T DeepClone(const T& value) {
        return T(value);
    }
    // Walks from the transform to the root; the T found nearest the root, or currentTop when
    // none is found (also for a missing transform).
    template <class T>
    static T* GetTopMostComponent(const Engine::Transform* transform, T* currentTop) {
        for (const Engine::Transform* t = transform; t; t = t->Parent())
            if (T* found = t->GetGameObject()->GetComponent<T>()) currentTop = found;
        return currentTop;
    }

private:
    static bool Pick(bool flag, bool condition) { return condition ? flag : !flag; }
    template <class R, class F>
    static void ForEachSlot(const R& items, int expectedCount, F&& apply) {
        const auto n = static_cast<int64_t>(std::ranges::distance(items));
        int64_t i = 0;
        for (const auto& item : items) {
            const int64_t slot = expectedCount < 0 ? i : (i * expectedCount) / n;
            apply(item, slot);
            ++i;
        }
    }
    static std::mt19937& ShuffleRng();
};

}  // namespace Utils

namespace VL::Utils {
// Code inside namespace VL reaches the helpers as Utils::Helpers too.
using ::Utils::Helpers;
}  // namespace VL::Utils
