/*
 * Takes the place of the screen switch for as long as it lives and writes each request down as
 * text instead of changing the screen. A stage opened at once with a one-entry stack reads like
 * "Stage(id) at once [Hub()]".
 */
#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "game/meta_views/MetaScreenSwitch.h"

namespace MetaViewsTests {

// Records the switches asked for, as "Screen(context) [Stack, ...]", while installed.
class FakeScreenSwitch : public IMetaScreenSwitch {
public:
    FakeScreenSwitch() { Install(this); }
    ~FakeScreenSwitch() override { Install(nullptr); }

    std::vector<std::string> switches;

    void SwitchScreen(MetaScreenTarget screen, std::any context, bool animate,
                      std::optional<std::vector<MetaScreenStackEntry>> stack) override {
        std::string text = Name(screen) + "(" + ContextName(context) + ")" + (animate ? "" : " at once");
        // No stack and an empty stack differ: the second is recorded as " []".
        if (stack) {
            text += " [";
            for (std::size_t i = 0; i < stack->size(); ++i)
                text += (i ? ", " : "") + Name((*stack)[i].screen) + "(" + ContextName((*stack)[i].context) + ")";
            text += "]";
        }
        switches.push_back(text);
    }

private:
    static std::string Name(MetaScreenTarget screen) {
        // Indexed by the enum's value, so the order must follow MetaScreenTarget.
        static const char* names[] = {"Hub", "MetaMap", "Stage", "SelectTeam", "Rewards"};
        return names[static_cast<int>(screen)];
    }
    static std::string ContextName(const std::any& context) {
        if (!context.has_value()) return "";
        // An empty stage handle gives "gone", and a context of another type "?".
        if (const auto* stage = std::any_cast<Engine::Handle<MetaStage>>(&context)) return *stage ? (*stage)->metaID() : "gone";
        return "?";
    }
};

}  // namespace MetaViewsTests
