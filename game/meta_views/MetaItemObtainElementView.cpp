/*
 * Turns clicks on the select button into OnSelect and switches between the current and not-current
 * looks.
 */
#include "game/meta_views/MetaItemObtainElementView.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"

using Utils::Helpers;

void MetaItemObtainElementView::SetIsCurrent(bool value) {
    m_IsCurrent = value;
    Helpers::SetActive(m_CurrentElement, value);
    Helpers::SetActive(m_NotCurrentElement, !value);
}

void MetaItemObtainElementView::OnInitialize() {
    MetaItemView::OnInitialize();
    Helpers::AddListenerOnClick(m_SelectButton, HeldListener(this, [](MetaItemObtainElementView& view) { view.m_OnSelect.Invoke(); }));
    // Applies the flag set on the template, so the two elements agree with it before anyone calls
    // SetIsCurrent.
    SetIsCurrent(m_IsCurrent);
}

void MetaItemObtainElementView::OnObjectReset() {
    MetaItemView::OnObjectReset();
    m_OnSelect.RemoveAll();
}
