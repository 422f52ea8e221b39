#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/utils/GraphicMaterialHelper.h"
#include "game/meta_views/MetaTypedViews.h"

// The stage card: the chapter's pictures, the stage's name, description, difficulty and
// chapter, one object per star earned, and the locked or unlocked look. While the stage is
// locked the lock graphics are greyed through override materials, which are given back when it
// opens, when the card is cleared and when it goes, so none outlives the view.
class MetaStageBasicView : public MetaStageView {
public:
    MetaStageBasicView() = default;
    MetaStageBasicView(const MetaStageBasicView&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::Image> m_FindImage;
    Engine::Handle<Engine::Image> m_ChapterMapImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_DescText;
    Engine::Handle<Engine::RichTextLabel> m_DifficultyText;
    Engine::Handle<Engine::RichTextLabel> m_ChapterText;
    // Empty: the chapter's name. Set: resolved against the link's pairs, then the stage.
    VL::LocaleSystem::LocaleString m_ChapterTextFormat;
    // One object per star, in order.
    std::vector<Engine::Handle<Engine::GameObject>> m_Stars;
    std::vector<Engine::Handle<Engine::GameObject>> m_UnlockedGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_LockedGroup;
    // The graphics greyed while the stage is locked.
    std::vector<Engine::Handle<Engine::Graphic>> m_LockEffect;

    // The lock effect's helper; present exactly while a locked stage is shown.
    const VL::Utils::GraphicMaterialHelper* LockEffectHelper() const { return m_LockEffectHelper.helper.get(); }

    void OnDestroy() override;

protected:
    void OnObjectChanged() override;
    void OnObjectReset() override;
    void OnChanged() override;

private:
    void SetLockEffect(bool enabled);

    // Made on demand; a copied view starts without one.
    struct OwnHelper {
        OwnHelper() = default;
        OwnHelper(const OwnHelper&) {}
        std::unique_ptr<VL::Utils::GraphicMaterialHelper> helper;
    };
    OwnHelper m_LockEffectHelper;
};
