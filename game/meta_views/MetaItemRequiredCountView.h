#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// The count of an ingredient against what a recipe needs (the link's "requiredCount" pair, 0
// without it): in the required colour while short, in the increase colour otherwise. A format
// places it at "$(Count)"; "$(requiredCount)" gives the amount needed.
class MetaItemRequiredCountView : public MetaItemView {
public:
    static constexpr const char* RequiredCountProperty = "requiredCount";

    Engine::Handle<Engine::RichTextLabel> m_CountText;
    VL::LocaleSystem::LocaleString m_CountTextFormat;

protected:
    void OnChanged() override;
};
