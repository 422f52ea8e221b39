/*
 * Keeps the ability slots in step with the bound car. UpdateAbilities does the whole redraw and is
 * reached two ways: through OnChanged, and through a level listener placed on the car's abilities.
 * m_RegisteredCallbacks records which abilities carry that listener, and
 * SetAbilityLevelCallbacksFor alone edits it, on binding, unbinding and destruction. The template
 * sprites are read at the first redraw, before an icon replaces them, and serve again for slots
 * without an ability.
 */
#include "game/meta_views/MetaCarAbilitiesView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/Meta.h"
#include "engine/render/Material.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/CarViewWindows.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;
using VL::Utils::Helpers;

namespace {

// The slot lists may differ in length: an index past the end gives null, just like an empty
// handle.
template <class T>
T* At(const std::vector<Engine::Handle<T>>& list, std::size_t index) {
    return index < list.size() ? list[index].Get() : nullptr;
}

constexpr const char* kMaterialCopyMark = "Instance";

}  // namespace

void MetaCarAbilitiesView::OnInitialize() {
    MetaCarView::OnInitialize();
    for (std::size_t i = 0; i < m_AbilitiesButton.size(); ++i) {
        const int index = static_cast<int>(i);
        const Engine::Handle<MetaCarAbilitiesView> self(this);
        Helpers::AddListenerOnClick(m_AbilitiesButton[i], [self, index] {
            if (MetaCarAbilitiesView* view = self.Get()) view->OnClick(index);
        });
    }
}

void MetaCarAbilitiesView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    const MetaCar* car = GetObject();
    SetAbilityLevelCallbacksFor(car ? &car->abillities : nullptr);
}

void MetaCarAbilitiesView::OnChanged() {
    MetaCarView::OnChanged();
    UpdateAbilities();
}

void MetaCarAbilitiesView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    SetAbilityLevelCallbacksFor(nullptr);
}

void MetaCarAbilitiesView::OnDestroy() {
    SetAbilityLevelCallbacksFor(nullptr);
    for (std::size_t i = 0; i < m_Abilities.size(); ++i) {
        Engine::Image* image = m_Abilities[i].Get();
        if (!image) continue;
        const Engine::Material* material = VL::Utils::GraphicMaterials::GetMaterial(image);
        // The mark in the name tells a slot's own copy from a shared material, which other images
        // may still be drawn with and which must not be destroyed.
        if (material && material->Name().find(kMaterialCopyMark) != std::string::npos) {
            Helpers::DestroyImageMaterialInstance(image, kMaterialCopyMark);
            if (m_DefaultsTaken && i < m_AbilitiesDefault.size()) image->SetSprite(m_AbilitiesDefault[i]);
        }
    }
}

void MetaCarAbilitiesView::SetAbilityLevelCallbacksFor(const std::vector<Engine::Handle<MetaAbility>>* abilities) {
    // Built from the same object and method on each call, so that a removal names the listener an
    // earlier call added.
    const MetaAction listener(this, &MetaCarAbilitiesView::OnAbilityLevelChanged);
    auto drop = [&listener](const Engine::Handle<MetaAbility>& registered) {
        if (MetaAbility* ability = registered.Get()) Meta::RemObjectPropertyListener(*ability, MetaAbility::levelProperty, listener);
    };
    if (!abilities || abilities->empty()) {
        for (const auto& registered : m_RegisteredCallbacks) drop(registered);
        m_RegisteredCallbacks.clear();
        return;
    }
    // Only the difference is applied. With A and B registered and B and C wanted, A loses its
    // listener, B is left alone and C is added below. The predicate runs once for each element, so
    // a dropped ability is unregistered once.
    std::erase_if(m_RegisteredCallbacks, [&](const Engine::Handle<MetaAbility>& registered) {
        const bool keep = std::find(abilities->begin(), abilities->end(), registered) != abilities->end();
        if (!keep) drop(registered);
        return !keep;
    });
    for (const auto& wanted : *abilities) {
        MetaAbility* ability = wanted.Get();
        // An ability listed twice is found here the second time, so it gets one listener and a
        // level change causes one redraw.
        if (!ability || std::find(m_RegisteredCallbacks.begin(), m_RegisteredCallbacks.end(), wanted) != m_RegisteredCallbacks.end())
            continue;
        Meta::AddObjectPropertyListener(*ability, MetaAbility::levelProperty, listener);
        m_RegisteredCallbacks.push_back(wanted);
    }
}

void MetaCarAbilitiesView::OnAbilityLevelChanged(VL::MetaSystem::MetaObject&, const std::string&) { UpdateAbilities(); }

void MetaCarAbilitiesView::UpdateAbilities() {
    const MetaCar* car = GetObject();
    if (!car) return;
    if (!m_DefaultsTaken) {
        m_DefaultsTaken = true;
        // An empty handle still adds a null entry, which keeps the indices of this list equal to
        // those of m_Abilities.
        for (const auto& image : m_Abilities) m_AbilitiesDefault.push_back(image ? image->GetSprite() : nullptr);
    }
    // The larger count is used so that images left over are reset too: with 3 abilities and 5
    // images, slots 3 and 4 go back to their template sprites.
    const std::size_t slots = std::max(car->abillities.size(), m_Abilities.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const MetaAbility* ability = i < car->abillities.size() ? car->abillities[i].Get() : nullptr;
        Engine::Image* image = At(m_Abilities, i);
        if (image) {
            if (ability) image->SetSprite(ability->displayIcon);
            else image->SetSprite(i < m_AbilitiesDefault.size() ? m_AbilitiesDefault[i] : nullptr);
            if (ability && !ability->unlocked()) {
                // The slot gets its own material copy before the grey is set, otherwise other
                // images sharing the material would turn grey with it.
                Helpers::SetImageMaterialInstance(image);
                Helpers::SetImageMaterialGrayscale(image, 1.0f);
            } else {
                Helpers::SetImageMaterialGrayscale(image, 0.0f);
            }
        }
        Helpers::SetInteractable(At(m_AbilitiesButton, i), ability != nullptr, true);
        // This marker stands for an empty slot. A locked ability shows neither marker and is told
        // apart by its grey icon.
        Helpers::SetActive(At(m_AbilitiesLocked, i), ability == nullptr);
        Helpers::SetActive(At(m_AbilitiesUnlocked, i), ability != nullptr && ability->unlocked());
        if (Engine::RichTextLabel* label = At(m_AbilitiesLevel, i)) {
            // Stays empty for a slot without an ability, which wipes the level a previous car left
            // there.
            std::string text;
            if (ability && m_AbilitiesLevelFormat.Empty()) text = std::to_string(ability->level());
            else if (ability)
                text = m_AbilitiesLevelFormat.Resolve([ability](const std::string& key) { return ability->ResolveKey(key); });
            Helpers::SetText(label, text);
        }
    }
}

void MetaCarAbilitiesView::OnClick(int index) {
    const MetaCar* car = GetObject();
    // The button keeps the index it was given at initialization while the bound car can change, so
    // the index is checked against the present car.
    if (!car || index < 0 || static_cast<std::size_t>(index) >= car->abillities.size()) return;
    MetaAbility* ability = car->abillities[static_cast<std::size_t>(index)].Get();
    if (!ability) return;
    IMetaViewWindows::Current().OpenAbilityWindow(*ability);
}
