#pragma once
#include <string>
#include <typeinfo>

namespace Engine {

// The printed full name of a class, as messages show it: the C++ name with "::" written as
// ".", so VL::Utils::InputManager prints "VL.Utils.InputManager" and MatchManager "MatchManager".
std::string TypeNameOf(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
    return TypeNameOf(typeid(T));
}

// The dynamic class of an object.
template <class T>
std::string TypeNameOf(const T& object) {
    return TypeNameOf(typeid(object));
}

}  // namespace Engine
