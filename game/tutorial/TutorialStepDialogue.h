#pragma once
#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/TutorialStep.h"

class DialogueWindow;

// Opens the dialogue window with its conversation (once the match is not completely paused)
// and finishes when the player has clicked through it and the window has closed.
class TutorialStepDialogue : public TutorialStep {
public:
    static constexpr const char* NoDialogueError = "No dialogue sequence.";

    std::optional<Dialogue> m_dialogueSequence;

    DialogueWindow* Window() const;

    void Start() override;
    Engine::Routine OnActivateRoutine();

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override;
    void OnFinish() override {}

private:
    Engine::Handle<DialogueWindow> m_dialogueWindow;
    bool m_canFinish = false;
};
