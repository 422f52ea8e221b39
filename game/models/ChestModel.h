#pragma once
#include "engine/core/Component.h"
#include "engine/render/TextureImages.h"

namespace Engine {
class GameObject;
class Transform;
struct Sprite;
}  // namespace Engine

// The reward chest, built in code: a wooden chest banded with metal, its lid on a hinge at the
// back, a lock on its front and a warm glow that rises from inside as it opens. Its animator
// plays the controller ChestModel::ControllerPath, whose triggers are "Open" (the lid bursts
// open), "OpenImmediately" (a quick open) and "OpenInstantly" (straight to the open pose); the
// ChestModelPose on the root shows the state the animator is in.
//
// The chest stands on y = 0 facing +z and fits in a box 2.4 wide, 1.7 long and 2 high (closed).
class ChestModel {
public:
    static constexpr const char* ControllerPath = "Game/Meta/Chest";
    static constexpr const char* OpenTrigger = "Open";
    static constexpr const char* OpenImmediatelyTrigger = "OpenImmediately";
    static constexpr const char* OpenInstantlyTrigger = "OpenInstantly";
    // The base layer's states.
    static constexpr const char* ClosedState = "Closed";
    static constexpr const char* OpeningState = "Opening";
    static constexpr const char* OpeningImmediatelyState = "OpeningImmediately";
    static constexpr const char* OpenState = "Open";
    // How far the open lid is turned back, in degrees.
    static constexpr float OpenLidAngle = 110.0f;

    // A chest object named "Chest" with its parts "Base", "Lid" (the hinge; its child holds the
    // lid), "Lock" and "Glow", an Animator and a ChestModelPose.
    static Engine::GameObject* Create(Engine::Transform* parent = nullptr);

    // The chest's pictures for the interface, drawn from this same model so a chest reads alike
    // on a screen and in the showroom: shut with its lock, or open (the lid thrown back, the
    // lock gone), seen from the front and a little above. Registered as sprites of these names
    // the first time they are asked for, and drawn when a window first uploads them.
    static constexpr const char* ClosedPicture = "ChestPicture_Closed";
    static constexpr const char* OpenPicture = "ChestPicture_Open";
    static constexpr int PictureSize = 160;
    static const Engine::Sprite* Picture(bool open);
    // The picture itself, PictureSize pixels square.
    static Engine::TextureImage DrawPicture(bool open);
};

// Poses a chest after its animator in the late update: the lid's angle, the lock and the glow.
class ChestModelPose : public Engine::Component {
public:
    // The lid's angle (0 closed, ChestModel::OpenLidAngle open) the pose set last.
    float LidAngle() const { return m_lidAngle; }
    float GlowAlpha() const { return m_glow; }
    void LateUpdate() override;

private:
    float m_lidAngle = 0.0f;
    float m_glow = 0.0f;
};
