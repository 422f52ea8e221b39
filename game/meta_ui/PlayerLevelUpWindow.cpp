/*
 * Celebrates a level rise: opening writes the new level and builds the rows from the Context, and
 * the opening animation then brings in whatever rows are in m_Bars, so the rows must exist before
 * the animation is put together. When that sequence completes, the tap-to-continue text starts an
 * endless pulse. The opened step starts the pulse itself if the text is still inactive. Closing
 * hides the text, and destruction ends the pulse through its tween id.
 */
#include "game/meta_ui/PlayerLevelUpWindow.h"

#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/meta_ui/CelebrationRows.h"

using Utils::Helpers;

void PlayerLevelUpWindowBar::Setup(const std::optional<std::string>& title, const std::optional<std::string>& prevValue,
                                   const std::optional<std::string>& currValue) {
    CelebrationRows::SetOptionalText(m_TitleText, title);
    CelebrationRows::SetOptionalText(m_PrevValueText, prevValue);
    CelebrationRows::SetOptionalText(m_CurrValueText, currValue);
}

Engine::Sequence PlayerLevelUpWindowBar::CreatePreSequence() {
    return CelebrationRows::TitleEntrance(m_TitleText.Get(), m_TitleScale, m_TitleTime);
}

// Kept apart from the title's entrance so that the window can bring in all titles together and the
// values one after another.
Engine::Sequence PlayerLevelUpWindowBar::CreateSequence() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    CelebrationRows::AppendPop(sequence, m_ValueElement.Get(), m_ValueTime);
    return sequence;
}

void PlayerLevelUpWindow::OnWindowOpening() {
    CelebrationWindow::OnWindowOpening();
    const Context* context = GetContext();
    if (!context) return;
    if (m_OpeningSound) VL::AudioSystem::AudioManager::PlayOnce(m_OpeningSound);
    if (m_LevelTextFormat.Empty()) {
        Helpers::SetText(m_LevelText, std::to_string(context->CurrLevel));
    } else {
        const int32_t curr = context->CurrLevel;
        const int32_t prev = context->PrevLevel;
        // Keys match in any letter case; for any other key the resolver answers with no value.
        Helpers::SetText(m_LevelText, m_LevelTextFormat.Resolve([curr, prev](const std::string& key) -> std::optional<std::string> {
            if (VL::Utils::Extensions::EqualsIgnoreCase(key, "CurrLevel")) return std::to_string(curr);
            if (VL::Utils::Extensions::EqualsIgnoreCase(key, "PrevLevel")) return std::to_string(prev);
            return std::nullopt;
        }));
    }
    // The rows need the root and all four templates; if one is unset, no row is built and the
    // level text stands alone.
    if (!m_BarsRoot || !m_UnlockedOddBar || !m_UnlockedEvenBar || !m_ChangeOddBar || !m_ChangeEvenBar) return;
    for (const std::string& unlocked : context->Unlocked)
        if (!unlocked.empty()) AddUnlockBar(unlocked);
    // A row is added for a strict rise alone: level 4 to 5 gets one, a key limit that stays at 10
    // gets none.
    if (context->PrevLevel < context->CurrLevel)
        AddChangeBar(m_UnitLevelName.Text(), std::to_string(context->PrevLevel), std::to_string(context->CurrLevel));
    if (context->PrevKeyLimit < context->CurrKeyLimit)
        AddChangeBar(m_KeyLimitName.Text(), std::to_string(context->PrevKeyLimit), std::to_string(context->CurrKeyLimit));
    if (context->PrevKeyCount < context->CurrKeyCount)
        AddChangeBar(m_KeyCountName.Text(), std::to_string(context->PrevKeyCount), std::to_string(context->CurrKeyCount));
    // Hidden after the last row is made, so the templates don't show beside their copies.
    for (const auto* row : {&m_UnlockedOddBar, &m_UnlockedEvenBar, &m_ChangeOddBar, &m_ChangeEvenBar})
        Helpers::SetActiveSceneObject(*row, false);
}

PlayerLevelUpWindowBar* PlayerLevelUpWindow::AddUnlockBar(const std::string& title) {
    // The row about to be added is counted from one: with no rows yet it is the first, hence odd.
    // Unlock and change rows share the count, so the striping runs on across both kinds: after
    // three unlock rows the first change row is the fourth and takes the even template.
    const bool odd = m_Bars.size() % 2 == 0;
    return AddBar((odd ? m_UnlockedOddBar : m_UnlockedEvenBar).Get(), title, std::nullopt, std::nullopt);
}

PlayerLevelUpWindowBar* PlayerLevelUpWindow::AddChangeBar(const std::string& title, const std::string& prevValue,
                                                          const std::string& currValue) {
    const bool odd = m_Bars.size() % 2 == 0;
    return AddBar((odd ? m_ChangeOddBar : m_ChangeEvenBar).Get(), title, prevValue, currValue);
}

PlayerLevelUpWindowBar* PlayerLevelUpWindow::AddBar(const PlayerLevelUpWindowBar* rowTemplate,
                                                    const std::optional<std::string>& title,
                                                    const std::optional<std::string>& prevValue,
                                                    const std::optional<std::string>& currValue) {
    Engine::GameObject* root = m_BarsRoot.Get();
    PlayerLevelUpWindowBar* row = CelebrationRows::InstantiateRow(
        rowTemplate, root ? root->GetTransform() : nullptr, static_cast<int>(m_Bars.size()));
    // A row that could not be made is not stored, so the next one keeps its place and its odd or
    // even look.
    if (!row) return nullptr;
    row->Setup(title, prevValue, currValue);
    m_Bars.emplace_back(row);
    return row;
}

Engine::Routine PlayerLevelUpWindow::WindowOpeningAnim() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    CelebrationRows::AppendPop(sequence, m_ReachedElement.Get());
    CelebrationRows::AppendPop(sequence, m_LevelText ? m_LevelText->GetGameObject() : nullptr);
    // The first live row's title is appended after the level's pop and the other titles join it,
    // so all titles enter together. The flag drops at a live row, not at index 0, so a row that is
    // gone can't leave the titles joined to the level's pop.
    bool first = true;
    for (const auto& handle : m_Bars) {
        PlayerLevelUpWindowBar* row = handle.Get();
        if (!row) continue;
        if (first)
            sequence.Append(row->CreatePreSequence());
        else
            sequence.Join(row->CreatePreSequence());
        first = false;
    }
    // Appended, not joined: the third row's value waits until the first two have popped.
    for (const auto& handle : m_Bars)
        if (PlayerLevelUpWindowBar* row = handle.Get()) sequence.Append(row->CreateSequence());
    if (m_tapToContinueText) {
        // The completion callback may run after the window is gone, so it holds a handle.
        const Engine::Handle<PlayerLevelUpWindow> self(this);
        sequence.OnComplete([self] {
            if (PlayerLevelUpWindow* window = self.Get()) window->StartTapToContinue();
        });
    }
    return PlayOpening(sequence);
}

void PlayerLevelUpWindow::StartTapToContinue() {
    Engine::RichTextLabel* label = m_tapToContinueText.Get();
    if (!label) return;
    label->GetGameObject()->SetActive(true);
    // Ends a pulse that is still running, so that two tweens don't drive the same alpha.
    Engine::Tween::Kill(Engine::TweenId(std::string(s_playerLevelupTweenID)));
    label->SetAlpha(0.0f);
    // One pass fades in for 0.75 s and holds for 0.75 s; the yoyo then plays it backwards, holding
    // before it fades out. A full cycle is thus 3 s, with 1.5 s of it at full alpha.
    Engine::Sequence pulse = Engine::Tween::Sequence();
    pulse.Append(Engine::UiTweens::Fade(label, 1.0f, 0.75f));
    pulse.AppendInterval(0.75f);
    pulse.SetLoops(-1, Engine::LoopType::Yoyo).SetUpdate(true).SetId(std::string(s_playerLevelupTweenID));
}

void PlayerLevelUpWindow::OnWindowOpened() {
    CelebrationWindow::OnWindowOpened();
    const Engine::RichTextLabel* label = m_tapToContinueText.Get();
    // An active text means the opening sequence has already started the pulse; starting again
    // would drop the alpha back to zero.
    if (label && !label->GetGameObject()->ActiveSelf()) StartTapToContinue();
}

void PlayerLevelUpWindow::OnWindowClosing() {
    // Leaves the text inactive for the next opening, which OnWindowOpened takes as the sign that
    // the pulse has not begun.
    Helpers::SetActiveSceneObject(m_tapToContinueText, false);
    CelebrationWindow::OnWindowClosing();
}

void PlayerLevelUpWindow::OnPointerClick(Engine::PointerEventData&) { OnFadeClicked(); }

void PlayerLevelUpWindow::OnDestroy() {
    // The pulse loops without end, so it has to be stopped by its id before the window goes.
    Engine::Tween::Kill(Engine::TweenId(std::string(s_playerLevelupTweenID)));
    CelebrationWindow::OnDestroy();
}
