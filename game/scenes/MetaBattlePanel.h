#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/progression/MetaStage.h"

class MetaCar;

// The meta scene's way into battle while the meta game has no screens of its own: one open stage
// at a time (at first the first open stage without three stars), with its best stars and the team
// that will fight it (the last team), buttons to the previous and next open stage, and a button
// that starts the fight with that team.
class MetaBattlePanel : public Engine::Component {
public:
    static constexpr const char* FightKey = "MetaPanel.Fight";
    static constexpr const char* PreviousKey = "MetaPanel.Previous";
    static constexpr const char* NextKey = "MetaPanel.Next";
    static constexpr const char* StarsKey = "MetaPanel.Stars";
    static constexpr const char* TeamKey = "MetaPanel.Team";
    static constexpr const char* HardKey = "MetaPanel.Hard";

    // The name of the full-screen rect that holds the panel.
    static constexpr const char* CanvasName = "MetaBattleCanvas";

    // The panel on a full-screen rect under `parent`.
    static MetaBattlePanel* Build(Engine::Transform* parent);

    // The open stages in chain order: the normal chain, then the hard one.
    static std::vector<MetaStage*> OpenStages();
    // The last team (at most five cars); a new game's starting cars.
    static std::vector<MetaCar*> Team();

    MetaStage* Current() const { return m_current.Get(); }
    // Moves to the open stage `by` places on, staying within the list.
    void Move(int by);
    // Runs the current stage with the team; false when there is no stage or no car.
    bool Fight();

    Engine::Handle<Engine::RichTextLabel> m_title;
    Engine::Handle<Engine::RichTextLabel> m_stars;
    Engine::Handle<Engine::RichTextLabel> m_team;
    Engine::Handle<Engine::Button> m_previous;
    Engine::Handle<Engine::Button> m_next;
    Engine::Handle<Engine::Button> m_fight;

    void Start() override;

    void Update() override;

private:
    void Refresh();
    Engine::Handle<MetaStage> m_current;
    bool m_shown = false;
    bool m_fighting = false;
};

// The meta scene's first screen while the meta game has no hub of its own: the battle panel
// under the header bar with the player's badge and currencies.
class MetaBattleScreen : public CanvasScreen {
public:
    static MetaBattleScreen* BuildTemplate();
};
