#pragma once
#include <stdexcept>
#include <string>
#include <typeindex>

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace VL::Utils {

// Names the editor asset path of a class's template (on the persistent managers); data for the
// class's descriptor, read only by the editing tools.
struct StaticTemplateAttribute {
    explicit StaticTemplateAttribute(std::string path) : Path(std::move(path)) {}
    std::string Path;
};

// Names the editor path of the scene that shows a class (on screens and windows).
struct StaticTemplateSceneAttribute {
    explicit StaticTemplateSceneAttribute(std::string path) : Path(std::move(path)) {}
    std::string Path;
};

// Thrown by every StaticTemplate operation in the game.
class StaticTemplateError : public std::logic_error {
public:
    StaticTemplateError() : std::logic_error("Unable to use StaticTemplate functionality in build.") {}
};

// Template and scene lookup of the editing tools. The game has no editor assets, so every
// operation throws StaticTemplateError.
class StaticTemplate {
public:
    [[noreturn]] static std::string GetPath(std::type_index) { throw StaticTemplateError(); }
    [[noreturn]] static bool TryGetPath(std::type_index, std::string&) { throw StaticTemplateError(); }
    [[noreturn]] static std::string GetScenePath(std::type_index) { throw StaticTemplateError(); }
    [[noreturn]] static bool TryGetScenePath(std::type_index, std::string&) { throw StaticTemplateError(); }
    [[noreturn]] static Engine::GameObject* GetTemplate(std::type_index) { throw StaticTemplateError(); }
    [[noreturn]] static bool TryGetTemplate(std::type_index, Engine::GameObject*&) { throw StaticTemplateError(); }
    [[noreturn]] static Engine::Component* GetTemplateComponent(std::type_index) { throw StaticTemplateError(); }
    [[noreturn]] static bool TryGetTemplateComponent(std::type_index, Engine::Component*&) {
        throw StaticTemplateError();
    }

    template <class T>
    static std::string GetPath() {
        return GetPath(typeid(T));
    }
    template <class T>
    static bool TryGetPath(std::string& path) {
        return TryGetPath(typeid(T), path);
    }
    template <class T>
    static std::string GetScenePath() {
        return GetScenePath(typeid(T));
    }
    template <class T>
    static bool TryGetScenePath(std::string& path) {
        return TryGetScenePath(typeid(T), path);
    }
    template <class T>
    static Engine::GameObject* GetTemplate() {
        return GetTemplate(typeid(T));
    }
    template <class T>
    static bool TryGetTemplate(Engine::GameObject*& object) {
        return TryGetTemplate(typeid(T), object);
    }
    template <class T>
    [[noreturn]] static T* GetTemplateComponent() {
        throw StaticTemplateError();
    }
    template <class T>
    static bool TryGetTemplateComponent(T*&) {
        Engine::Component* component = nullptr;
        return TryGetTemplateComponent(typeid(T), component);
    }
};

}  // namespace VL::Utils
