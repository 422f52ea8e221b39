#pragma once

class CanvasScreenRewards;

// The rewards screen's template, built from the interface kit: the header, the price of a
// chest, one slot per chest a stage gives (RewardChestSlots), the buttons on a slide panel
// and the input catcher over everything.
class CanvasScreenRewardsTemplate {
public:
    static constexpr const char* HeaderKey = "Rewards.Header";
    static constexpr const char* OpenPriceKey = "Rewards.OpenPrice";
    static constexpr const char* OpenAllKey = "Rewards.OpenAll";
    static constexpr const char* OpenAllPriceKey = "Rewards.OpenAllPrice";
    static constexpr const char* PlayAgainKey = "Rewards.PlayAgain";
    static constexpr const char* ContinueKey = "Rewards.Continue";
    static constexpr const char* ExitQuestionKey = "Rewards.ExitQuestion";
    static constexpr const char* ExitPositiveKey = "Rewards.ExitPositive";
    static constexpr const char* ExitNegativeKey = "Rewards.ExitNegative";
    static constexpr const char* ChestShowSample = "Audio/Samples/Click";
    static constexpr const char* ChestOpenSample = "Audio/Samples/NextWave";

    static CanvasScreenRewards* Build();
};
