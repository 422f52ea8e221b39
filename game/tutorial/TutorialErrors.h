#pragma once
#include <stdexcept>
#include <string>

// The errors the battle tutorial's steps report, each carrying its fixed text.

// A step driven outside its life cycle ("Can not activate finished tutorial step." ...).
class TutorialStepError : public std::logic_error {
public:
    explicit TutorialStepError(const std::string& message) : std::logic_error(message) {}
};

// The scene lacks what a step needs: a named object, a component, a car, a template.
class TutorialSetupError : public std::runtime_error {
public:
    explicit TutorialSetupError(const std::string& message) : std::runtime_error(message) {}
};

// A step set up without a value it needs (a blank car name or pattern).
class TutorialArgumentError : public std::invalid_argument {
public:
    explicit TutorialArgumentError(const std::string& message) : std::invalid_argument(message) {}
};
