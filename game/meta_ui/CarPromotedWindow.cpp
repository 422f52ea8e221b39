/*
 * Fills the promotion window and animates its opening. OnWindowOpening binds the car to the card
 * views and copies one of two templates for each stat whose growth rose. WindowOpeningAnim then
 * builds a single sequence from the window's elements and those rows, so the rows have to exist
 * before it runs. The figures are taken ready from the context.
 */
#include "game/meta_ui/CarPromotedWindow.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/meta_ui/CelebrationRows.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaStat.h"

using Utils::Helpers;

void CarPromotedWindowBar::Setup(const std::string& title, const std::string& prevGrowth,
                                 const std::string& currGrowth, const std::string& increase) {
    Helpers::SetText(m_TitleText, title);
    Helpers::SetText(m_PrevGrowthText, prevGrowth);
    Helpers::SetText(m_CurrGrowthText, currGrowth);
    Helpers::SetText(m_IncreaseText, increase);
}

Engine::Sequence CarPromotedWindowBar::CreatePreSequence() {
    return CelebrationRows::TitleEntrance(m_TitleText.Get(), m_TitleScale, m_TitleTime);
}

Engine::Sequence CarPromotedWindowBar::CreateSequence() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    CelebrationRows::AppendPop(sequence, m_GrowthElement.Get(), m_ValueTime);
    CelebrationRows::AppendPop(sequence, m_IncreaseElement.Get(), m_ValueTime);
    return sequence;
}

std::string CarPromotedWindow::NumberText(float value) { return Helpers::ToPrettyString(value); }

void CarPromotedWindow::OnWindowOpening() {
    CelebrationWindow::OnWindowOpening();
    const Context* context = GetContext();
    if (!context) return;
    if (m_OpeningSound) VL::AudioSystem::AudioManager::PlayOnce(m_OpeningSound);
    for (const auto& handle : m_Contexts)
        if (VL::MetaSystem::MetaContext* metaContext = handle.Get()) metaContext->SetObject(context->Car);
    // The car is bound by now, so a window without the row parts still shows its card.
    if (!m_BarsRoot || !m_ChangeOddBar || !m_ChangeEvenBar) return;
    std::vector<MetaStat*> stats;
    if (VL::MetaSystem::Meta::Initialized()) stats = VL::MetaSystem::Meta::Instance()->FindObjects<MetaStat>();
    std::stable_sort(stats.begin(), stats.end(), [](const MetaStat* a, const MetaStat* b) { return a->order < b->order; });
    // A car promoted at its first level gains nothing yet (the growth counts from the next
    // level on): then the increase column stays empty rather than reading "+0" on every row.
    bool anyIncrease = false;
    // The increase is compared as shown text, so one too small to be displayed counts as none.
    // Stats whose growth did not rise are left out, as they get no row below.
    for (const MetaStat* stat : stats)
        if (context->PrevGrowth[stat->carStat] < context->CurrGrowth[stat->carStat] &&
            NumberText(context->Increase[stat->carStat]) != NumberText(0.0f))
            anyIncrease = true;
    Helpers::SetActive(m_IncreaseTitle, anyIncrease);
    for (const MetaStat* stat : stats) {
        const float prev = context->PrevGrowth[stat->carStat];
        const float curr = context->CurrGrowth[stat->carStat];
        if (prev >= curr) continue;
        const float increase = context->Increase[stat->carStat];
        // Either every row has an increase text or none has. An increase of 1.5 reads "+1.5",
        // while -1.5 brings its own minus sign.
        AddChangeBar(MetaViewTexts::Display(stat->displayName), NumberText(prev), NumberText(curr),
                     !anyIncrease ? std::string() : increase >= 0.0f ? "+" + NumberText(increase) : NumberText(increase));
    }
    // Switched off after the copies are made, so that the templates do not stand among the rows.
    Helpers::SetActiveSceneObject(m_ChangeOddBar, false);
    Helpers::SetActiveSceneObject(m_ChangeEvenBar, false);
}

CarPromotedWindowBar* CarPromotedWindow::AddChangeBar(const std::string& title, const std::string& prevGrowth,
                                                      const std::string& currGrowth, const std::string& increase) {
    // The count before adding decides: with 0 rows the next is the first, an odd one; with 1 it is
    // the second, an even one.
    const bool odd = m_Bars.size() % 2 == 0;
    return AddBar((odd ? m_ChangeOddBar : m_ChangeEvenBar).Get(), title, prevGrowth, currGrowth, increase);
}

CarPromotedWindowBar* CarPromotedWindow::AddBar(const CarPromotedWindowBar* rowTemplate, const std::string& title,
                                                const std::string& prevGrowth, const std::string& currGrowth,
                                                const std::string& increase) {
    Engine::GameObject* root = m_BarsRoot.Get();
    CarPromotedWindowBar* row = CelebrationRows::InstantiateRow(rowTemplate, root ? root->GetTransform() : nullptr,
                                                                static_cast<int>(m_Bars.size()));
    // A row that could not be made is not counted, so the next one takes over its index and its
    // template.
    if (!row) return nullptr;
    row->Setup(title, prevGrowth, currGrowth, increase);
    m_Bars.emplace_back(row);
    return row;
}

Engine::Routine CarPromotedWindow::WindowOpeningAnim() {
    constexpr float pop = CelebrationRows::PopTime;
    Engine::Sequence sequence = Engine::Tween::Sequence();
    CelebrationRows::AppendPop(sequence, m_TitleElement.Get());
    CelebrationRows::AppendPop(sequence, m_CardElement.Get());
    CelebrationRows::AppendPop(sequence, m_StatTitle.Get());
    if (Engine::TweenHandle growth = CelebrationRows::Pop(m_GrowthTitle.Get())) sequence.Join(growth);
    if (Engine::TweenHandle increase = CelebrationRows::Pop(m_IncreaseTitle.Get())) sequence.Join(increase);
    // All row titles enter together, one pop after the growth and increase headings start. Joined
    // tweens share a start, so their interval or delay alone places them.
    for (const auto& handle : m_Bars)
        if (CarPromotedWindowBar* row = handle.Get()) sequence.Join(row->CreatePreSequence().PrependInterval(pop));
    if (Engine::TweenHandle mightTitle = CelebrationRows::Pop(m_MightTitleElement.Get()))
        sequence.Join(mightTitle.SetDelay(pop));
    const int rows = static_cast<int>(m_Bars.size());
    // The values of row i start 0.8 + 0.2 * i in. Three rows start at 0.8, 1.0 and 1.2, and the
    // might value follows at 0.2 * 3 + 1.2 = 1.8, which is 0.6 after the last row for any number
    // of rows. Both formulas have to change together to keep that distance.
    for (int i = 0; i < rows; ++i)
        if (CarPromotedWindowBar* row = m_Bars[static_cast<std::size_t>(i)].Get())
            sequence.Join(row->CreateSequence().PrependInterval(0.8f + 0.2f * static_cast<float>(i)));
    if (Engine::TweenHandle mightValue = CelebrationRows::Pop(m_MightValueElement.Get()))
        sequence.Join(mightValue.SetDelay(0.2f * static_cast<float>(rows) + 1.2f));
    return PlayOpening(sequence);
}
