/*
 * Runs the reward screen on top of the MetaFight record, which holds the chests' contents and open
 * state; slots are tied to it by index. Before the screen shows, the slots are bound and the
 * opening animation is built and held, and ScreenShowAnim then plays it and waits. Animations pass
 * through SetCurrentAnim, which finishes the registered one, raises the input catcher when player
 * rewards are pending and has them granted when the sequence is killed. Leaving reads the stage
 * and chest counts from the record and clears it last.
 */
#include "game/meta_ui/CanvasScreenRewards.h"

#include <algorithm>
#include <any>

#include "engine/core/Log.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/progression/MetaData.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaStage.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

namespace {

constexpr const char* SlotCountError = "Different count of chest slots and rewards! Not Supported!";

// Null until MetaFight is set up, which the callers treat like a record without chests.
MetaFight* Fight() { return MetaFight::Initialized() ? MetaFight::Instance() : nullptr; }

// "Price" and "PriceWithoutIcon" of `price` keys, and "Count" when given; other keys unresolved.
VL::LocaleSystem::MutableResolver PriceResolver(const MetaResource& keys, int32_t price, std::optional<int32_t> count) {
    // The resolver keeps a handle, not a reference, so using it after the resource is gone leaves
    // the price keys unresolved. The const_cast is there because the handle takes a non-const
    // pointer; the resolver reads the resource through a const one.
    const Engine::Handle<MetaResource> handle(const_cast<MetaResource*>(&keys));
    return [handle, price, count](const std::string& key) -> std::optional<std::string> {
        const MetaResource* resource = handle.Get();
        // Answered before the resource check, because the count does not depend on the resource.
        if (count && VL::Utils::Extensions::EqualsIgnoreCase(key, "Count")) return std::to_string(*count);
        if (!resource) return std::nullopt;
        if (VL::Utils::Extensions::EqualsIgnoreCase(key, "Price")) return resource->PriceText(price, true);
        if (VL::Utils::Extensions::EqualsIgnoreCase(key, "PriceWithoutIcon")) return resource->PriceText(price, false);
        return std::nullopt;
    };
}

}  // namespace

void CanvasScreenRewards::Start() {
    CanvasScreen::Start();
    Helpers::AddListenerOnClick(m_PlayAgainButton, [this] { OnPlayAgainButtonClick(); });
    Helpers::AddListenerOnClick(m_OpenAllButton, [this] { OnOpenAllButtonClick(); });
    Helpers::AddListenerOnClick(m_ContinueButton, [this] { OnContinueButtonClick(); });
    Helpers::AddListenerOnClick(m_InputCatcher, [this] { OnInputCatcherClick(); });
}

int CanvasScreenRewards::ShownSlots() const {
    const MetaFight* fight = Fight();
    const int chests = fight ? fight->ChestCount() : 0;
    // With 3 slots, a record of 4 chests shows 3 and a record of 2 shows 2.
    return std::min(chests, static_cast<int>(m_ChestSlots.size()));
}

void CanvasScreenRewards::OnScreenWillShow() {
    CanvasScreen::OnScreenWillShow();
    // Lowered first; SetCurrentAnim below raises it again if rewards are pending.
    Helpers::SetActiveSceneObject(m_InputCatcher, false);
    MetaFight* fight = Fight();
    // A record whose chests do not fit the slots is shown as far as it fits, so that the player
    // can still leave (the stage data check refuses such stages at start).
    if (fight && fight->ChestCount() != static_cast<int32_t>(m_ChestSlots.size())) Engine::Log::Error(SlotCountError);
    // True means the opening has already been played for this record, or there is no record: the
    // sounds are then left out and the sequence is completed at once.
    const bool begun = fight ? fight->BeginChestSequence() : true;
    // The slots must be bound before the opening is built, since a slot without a chest instance
    // returns an empty sequence from Show and would be left out of it.
    SetupChests(false);
    RefreshPriceUI();
    SetCurrentAnim(CreateScreenOpeningAnim(!begun), true);
    // After a skip m_CurrentAnim is empty and ScreenShowAnim returns immediately. Otherwise the
    // sequence is held here so that it does not run before ScreenShowAnim plays it.
    if (begun)
        SkipCurrentAnim();
    else if (m_CurrentAnim.IsActive())
        m_CurrentAnim.Pause();
    // The flag keeps a second show without a hide in between from registering the listener twice.
    // It stays false when there is no key resource, so hiding then has nothing to remove.
    if (!m_listening)
        if (MetaKey* keys = MetaFight::ChestOpenResource()) {
            Meta::AddObjectPropertyListener(*keys, MetaResource::countProperty,
                                            MetaAction(this, &CanvasScreenRewards::OnPriceResourceCountChanged));
            m_listening = true;
        }
}

Engine::Routine CanvasScreenRewards::ScreenShowAnim() {
    // A copy, because SkipCurrentAnim empties the member while this routine may still be waiting
    // on the sequence.
    Engine::Sequence anim = m_CurrentAnim;
    if (!anim.IsActive()) co_return;
    anim.Play();
    // Ends on a kill as well as on completion, so skipping the opening also releases the routine.
    Engine::WaitWhile running([anim] { return anim.IsActive() && !anim.IsComplete(); });
    co_await running;
}

void CanvasScreenRewards::OnScreenWillHide() {
    CanvasScreen::OnScreenWillHide();
    if (m_listening)
        if (MetaKey* keys = MetaFight::ChestOpenResource())
            Meta::RemObjectPropertyListener(*keys, MetaResource::countProperty,
                                            MetaAction(this, &CanvasScreenRewards::OnPriceResourceCountChanged));
    m_listening = false;
}

void CanvasScreenRewards::OnScreenDidHide() {
    CanvasScreen::OnScreenDidHide();
    // Running animations are finished before the slots are emptied. A chest opened by a tap is not
    // registered in m_CurrentAnim, so each slot has to complete its own opening too.
    SkipCurrentAnim();
    for (const auto& handle : m_ChestSlots)
        if (CanvasScreenRewardsChestSlot* slot = handle.Get()) {
            slot->SkipOpening();
            slot->Setup(0, nullptr, false, nullptr, {});
        }
}

void CanvasScreenRewards::OnPriceResourceCountChanged(VL::MetaSystem::MetaObject&, const std::string&) {
    RefreshPriceUI();
}

void CanvasScreenRewards::SetupChests(bool alsoRefreshPriceUI) {
    MetaFight* fight = Fight();
    const int shown = ShownSlots();
    const Engine::Handle<CanvasScreenRewards> self(this);
    for (int i = 0; i < static_cast<int>(m_ChestSlots.size()); ++i) {
        CanvasScreenRewardsChestSlot* slot = m_ChestSlots[static_cast<std::size_t>(i)].Get();
        if (!slot) continue;
        if (!fight || i >= shown) {
            // With neither content nor template, Setup destroys the slot's old chest and creates
            // no new one, which leaves the slot empty.
            slot->Setup(i, nullptr, false, nullptr, {});
            continue;
        }
        // Slot i stands for chest i of the record; Open later passes the same index to ApplyChest.
        slot->Setup(i, fight->GetChestContent(i), fight->GetChestOpen(i), m_ChestTemplate.Get(), [self, i] {
            if (CanvasScreenRewards* screen = self.Get()) screen->OnSlotClick(i);
        });
    }
    if (alsoRefreshPriceUI) RefreshPriceUI();
}

void CanvasScreenRewards::RefreshPriceUI() {
    const MetaFight* fight = Fight();
    const MetaKey* keys = MetaFight::ChestOpenResource();
    const int32_t priceCount = MetaFight::ChestOpenResourceCount;
    const int32_t closed = fight ? fight->ChestCountClosed() : 0;
    Helpers::SetActiveSceneObject(m_OpenAllButton, closed > 0);
    // The price of one chest means nothing once none is left closed.
    Helpers::SetActive(m_CostElement, closed > 0);
    if (keys) Helpers::SetImage(m_OpenPriceIcon, MetaResourceBasicView::IconOf(*keys));
    if (m_OpenPriceFormat.Empty() || !keys)
        Helpers::SetText(m_OpenPriceText, VL::Utils::NumberFormat::Count(priceCount));
    else
        Helpers::SetText(m_OpenPriceText, m_OpenPriceFormat.Resolve(PriceResolver(*keys, priceCount, std::nullopt)));
    // The formatted price is for all closed chests together: at a price of 2 with 3 chests closed,
    // Price resolves from 6 and Count is 3.
    if (m_OpenAllPriceFormat.Empty() || !keys)
        Helpers::SetText(m_OpenAllPriceText, std::to_string(closed));
    else
        Helpers::SetText(m_OpenAllPriceText,
                         m_OpenAllPriceFormat.Resolve(PriceResolver(*keys, priceCount * closed, closed)));
}

Engine::Sequence CanvasScreenRewards::CreateScreenOpeningAnim(bool withSounds) {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    // Scales the element to zero while the sequence is being built, not when it plays, so the
    // element stays invisible while the opening is paused. A sequence built here must therefore be
    // played or completed, or the elements remain at zero scale.
    const auto pop = [&sequence](Engine::GameObject* element, float time) {
        if (!element) return;
        element->GetTransform()->SetLocalScale(Engine::Vector3::Zero());
        sequence.Append(Engine::TransformTweens::Scale(element->GetTransform(), 1.0f, time).SetEase(Engine::Ease::OutElastic));
    };
    pop(m_HeaderElement.Get(), m_HeaderElementTime);
    pop(m_CostElement.Get(), m_CostElementTime);
    for (int i = 0; i < static_cast<int>(m_ChestSlots.size()); ++i) {
        CanvasScreenRewardsChestSlot* slot = m_ChestSlots[static_cast<std::size_t>(i)].Get();
        Engine::Sequence show = slot ? slot->Show(withSounds) : Engine::Sequence();
        if (!show.IsActive()) continue;
        // Later slots are joined with a growing delay instead of waiting for the one before to
        // finish: at the default 0.2, slot 2 gets a delay of 0.4 seconds. With no delay set, the
        // slots appear one after another.
        if (i > 0 && m_SlotShowDelay > 0.0f)
            sequence.Join(show.SetDelay(static_cast<float>(i) * m_SlotShowDelay));
        else
            sequence.Append(show);
    }
    if (SlidePanel* panel = m_ButtonPanel.Get()) {
        // Hidden at once here and slid in by the callback when the chests have appeared.
        panel->SetVisible(false, false);
        const Engine::Handle<SlidePanel> handle(panel);
        sequence.AppendCallback([handle] {
            if (SlidePanel* p = handle.Get()) p->SetVisible(true, true);
        });
        // The callback takes no time in the sequence, so this interval keeps the sequence running
        // while the panel slides in.
        sequence.AppendInterval(panel->ShowAnimationTime());
    }
    sequence.SetUpdate(true);
    return sequence;
}

// Calling this already opens the chests: Open applies each closed one to the record before
// returning its sequence, and what is returned just shows the result.
Engine::Sequence CanvasScreenRewards::CreateOpenAllAnim() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    float delay = 0.0f;
    for (const auto& handle : m_ChestSlots) {
        CanvasScreenRewardsChestSlot* slot = handle.Get();
        Engine::Sequence open = slot ? slot->Open() : Engine::Sequence();
        if (!open.IsActive()) continue;
        sequence.Join(open.SetDelay(delay));
        // Grows after a slot that really opened, so slots skipped above leave no gap: if slot 0 is
        // already open, slots 1 and 2 get delays of 0 and 0.2 at the default.
        delay += m_SlotOpenDelay;
    }
    sequence.SetUpdate(true);
    return sequence;
}

void CanvasScreenRewards::SetCurrentAnim(Engine::Sequence sequence, bool allowSkip) {
    // Finishing the registered animation comes before the check below, because its end may grant
    // the pending rewards and so change the answer.
    SkipCurrentAnim();
    // Captured by the kill callback, so that a sequence grants rewards at its end only if they
    // were pending when it was set.
    const bool willInterrupt = IsInterruptionRequired();
    Helpers::SetActiveSceneObject(m_InputCatcher, willInterrupt);
    if (!sequence.IsActive()) return;
    const Engine::Handle<CanvasScreenRewards> self(this);
    // The comparison with m_CurrentAnim keeps the late end of an older sequence from dropping one
    // registered since.
    sequence.OnKill([self, sequence, willInterrupt, allowSkip] {
        CanvasScreenRewards* screen = self.Get();
        if (!screen) return;
        if (willInterrupt) screen->HandleInteruption();
        if (allowSkip && screen->m_CurrentAnim == sequence) screen->m_CurrentAnim = Engine::Sequence();
    });
    // Without allowSkip the sequence runs unregistered, so tapping a second chest does not cut
    // short the opening of the first.
    if (allowSkip) m_CurrentAnim = sequence;
}

bool CanvasScreenRewards::SkipCurrentAnim() {
    Engine::Sequence anim = m_CurrentAnim;
    // Emptied before Complete, because the callbacks run by it can reach this method again through
    // HandleInteruption; that inner call then finds nothing to finish.
    m_CurrentAnim = Engine::Sequence();
    if (!anim.IsActive() || anim.IsComplete()) return false;
    anim.Complete(true);
    return true;
}

bool CanvasScreenRewards::IsInterruptionRequired() const {
    const MetaPlayer* player = MetaPlayer::local();
    return player && player->RewardsPending();
}

void CanvasScreenRewards::HandleInteruption() {
    if (MetaPlayer* player = MetaPlayer::local(); player && player->RewardsPending()) {
        SkipCurrentAnim();
        player->ApplyRewards(true);
    }
    // Lowered whether or not rewards were pending; otherwise the catcher would keep covering the
    // buttons once they had been granted by another path.
    Helpers::SetActiveSceneObject(m_InputCatcher, false);
}

void CanvasScreenRewards::OnInputCatcherClick() {
    HandleInteruption();
    // Openings started by a tap on a chest are not the registered animation, so each slot finishes
    // its own. The last call covers a registered animation that HandleInteruption left alone
    // because no rewards were pending.
    for (const auto& handle : m_ChestSlots)
        if (CanvasScreenRewardsChestSlot* slot = handle.Get()) slot->SkipOpening();
    SkipCurrentAnim();
}

void CanvasScreenRewards::OnSlotClick(int index) {
    if (index < 0 || index >= static_cast<int>(m_ChestSlots.size())) return;
    CanvasScreenRewardsChestSlot* slot = m_ChestSlots[static_cast<std::size_t>(index)].Get();
    if (!slot || slot->IsOpen()) return;
    MetaKey* keys = MetaFight::ChestOpenResource();
    // A true result ends the tap with the chest still closed.
    if (!keys || keys->HandleMissingResource(MetaFight::ChestOpenResourceCount)) return;
    // Open comes before SetCurrentAnim because it applies the chest at once, and SetCurrentAnim
    // has to see any rewards that this made pending. An inactive sequence means that the chest was
    // not opened.
    Engine::Sequence sequence = slot->Open();
    if (!sequence.IsActive()) return;
    SetCurrentAnim(sequence, false);
    RefreshPriceUI();
}

void CanvasScreenRewards::OnOpenAllButtonClick() {
    const MetaFight* fight = Fight();
    MetaKey* keys = MetaFight::ChestOpenResource();
    if (!fight || !keys) return;
    // All or nothing: the keys for all closed chests are asked for together, so at a price of 1
    // with 3 chests closed, 2 keys open none.
    if (keys->HandleMissingResource(MetaFight::ChestOpenResourceCount * fight->ChestCountClosed())) return;
    SetCurrentAnim(CreateOpenAllAnim(), true);
    RefreshPriceUI();
    VL::Analytics::AnalyticsManager::Design({"Rewards", "OpenAll"}, nullptr);
}

void CanvasScreenRewards::OnPlayAgainButtonClick() { HandleExit(true); }

void CanvasScreenRewards::OnContinueButtonClick() { HandleExit(false); }

// Counts by slots, not by the record, so what matters for the exit question is what the player
// sees; a slot without content does not count.
int CanvasScreenRewards::CalculateClosedChests() const {
    int closed = 0;
    for (const auto& handle : m_ChestSlots)
        if (const CanvasScreenRewardsChestSlot* slot = handle.Get(); slot && slot->GetContent() && !slot->IsOpen())
            ++closed;
    return closed;
}

void CanvasScreenRewards::HandleExit(bool again) {
    if (CalculateClosedChests() == 0) return OnExit(again);
    using VL::WindowSystem::WindowManager;
    // Without a window manager the question cannot be asked, so the screen is left directly
    // instead of trapping the player.
    if (!WindowManager::Initialized()) return OnExit(again);
    QuestionWindow::Context context;
    context.Layout = QuestionWindow::LayoutType::NegativeDesiredStrong;
    context.QuestionText = m_ExitQuestionText.Text();
    context.PositiveText = m_ExitPositiveText.Text();
    context.NegativeText = m_ExitNegativeText.Text();
    const Engine::Handle<CanvasScreenRewards> self(this);
    WindowManager::Instance()->OpenWindow<QuestionWindow>(
        std::any(context),
        [self, again](VL::WindowSystem::Window*, const std::any& value) {
            // The pointer form of any_cast gives null when the value holds no bool, so a window
            // closed without an answer keeps the player on this screen, like a no.
            const bool* yes = std::any_cast<bool>(&value);
            if (CanvasScreenRewards* screen = self.Get(); screen && yes && *yes) screen->OnExit(again);
        },
        {}, true);
}

void CanvasScreenRewards::OnExit(bool again) {
    MetaFight* fight = Fight();
    MetaStage* stage = fight ? fight->Stage() : nullptr;
    CanvasScreenManager* manager = CanvasScreenManager::Initialized() ? CanvasScreenManager::Instance() : nullptr;
    using Role = CanvasScreenManager::ScreenRole;
    if (again) {
        if (manager) {
            const Engine::Handle<MetaStage> handle(stage);
            CanvasScreenManager::ScreenStackList stack;
            // The stack is filled from the bottom up: the hub first, then the map where a stage
            // screen follows.
            if (auto hub = manager->RoleEntry(Role::Hub)) stack.push_back(*hub);
            // Play again goes to the stage screen over the hub and the map on that stage; a
            // game without a stage screen goes as far as it can: the map on the stage, or the hub.
            if (manager->RoleType(Role::Stage)) {
                if (auto map = manager->RoleEntry(Role::MetaMap, std::any(handle))) stack.push_back(*map);
                manager->SwitchScreen(Role::Stage, std::any(handle), true, stack);
            } else if (manager->RoleType(Role::MetaMap)) {
                manager->SwitchScreen(Role::MetaMap, std::any(handle), true, stack);
            } else {
                manager->SwitchScreen(Role::Hub, {}, true);
            }
        }
    } else {
        // The first win of a stage: the map opens next on the stage after it.
        if (stage && stage->Grinds() == 1)
            if (MetaStage* next = stage->NextStage(); next && MetaData::Initialized()) {
                // Both values come from the next stage, not the finished one, so the map follows
                // it into another chapter or difficulty.
                MetaData::Instance()->SetMapLastLocation(next->chapter.Get());
                MetaData::Instance()->SetMapLastDifficulty(next->difficulty);
            }
        if (manager) manager->SwitchScreen(Role::Hub, {}, true);
    }
    // Done last for both ways out, since the stage above and the two counts below are read from
    // the record that Clear resets.
    if (fight) {
        VL::Analytics::EventData data;
        data.Set("NotOpen", fight->ChestCountClosed());
        data.Set("AbleNotOpen", fight->ChestCountAbleToOpen());
        VL::Analytics::AnalyticsManager::Design({"Rewards", "Close"}, &data);
        fight->Clear();
    }
}
