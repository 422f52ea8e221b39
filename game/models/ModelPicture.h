#pragma once
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/TextureImages.h"

namespace Engine {
class Mesh;
}

// One mesh of a model to picture, placed in the model's space; a null mesh is skipped.
struct ModelPicturePart {
    const Engine::Mesh* mesh = nullptr;
    Engine::Matrix4x4 placement = Engine::Matrix4x4::Identity();
};

// The interface's pictures of the models the game builds in code (the cars' portraits, the
// reward chest): the parts seen through `view`, each face in its vertex colour lit from the top
// left, the whole fitted into the picture with a small margin and kept in proportion, with a
// dark outline on a transparent ground. Width and height are at least 1.
namespace ModelPicture {

Engine::TextureImage Draw(const std::vector<ModelPicturePart>& parts, const Engine::Matrix4x4& view, int width, int height);

}  // namespace ModelPicture
