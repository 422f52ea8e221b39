/*
 * Forwards the request, and does nothing while no scene loader is initialized.
 */
#include "game/tutorial/TutorialSwitch.h"

#include "game/shell/SceneLoader.h"

void TutorialSwitch::SwitchToTutorial() {
    if (SceneLoader::Initialized()) SceneLoader::Instance()->SwitchToTutorial(SceneLoader::Priority::Default);
}
