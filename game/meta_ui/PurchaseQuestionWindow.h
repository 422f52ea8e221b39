#pragma once
#include "game/meta_views/IPurchaseQuestion.h"

// Asks a product card's purchase question with the question window, the positive answer drawn
// as the desired one. Installed by the meta scene while it lives.
class PurchaseQuestionWindow : public IPurchaseQuestion {
public:
    bool Ask(std::optional<std::string> question, std::function<void(bool)> answered) override;
};
