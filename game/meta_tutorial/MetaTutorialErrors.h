#pragma once
#include <stdexcept>
#include <string>

// The errors the meta tutorial reports, each carrying its fixed text.

// The scene or the step's data lacks what the step needs (a template, a named object, a layout
// rect, a dialogue line).
class MetaTutorialSetupError : public std::runtime_error {
public:
    explicit MetaTutorialSetupError(const std::string& message) : std::runtime_error(message) {}
};

// A step set up with a value it cannot use (a count, a kind of reward or object).
class MetaTutorialArgumentError : public std::invalid_argument {
public:
    explicit MetaTutorialArgumentError(const std::string& message) : std::invalid_argument(message) {}
};

// The speech box asked for something its state does not allow.
class MetaTutorialOperationError : public std::logic_error {
public:
    explicit MetaTutorialOperationError(const std::string& message) : std::logic_error(message) {}
};
