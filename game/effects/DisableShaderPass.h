#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include <vector>

// Switches the pass shaderPassName and the pass "FORWARD" off on private copies of the
// renderer's materials that use the shader shaderName, one frame after the object starts.
// Other material slots keep their shared materials.
class DisableShaderPass : public Engine::Component {
public:
    void Start() override;
    // Destroys the copies it made.
    void OnDestroy() override;

    void SetShaderPass();
    // Waits one frame, then calls SetShaderPass.
    Engine::Routine ShaderPassRoutine();

    std::string shaderName = "Main/Car Master";
    std::string shaderPassName = "Outline";

private:
    std::vector<Engine::Handle<Engine::Material>> m_copies;
};
