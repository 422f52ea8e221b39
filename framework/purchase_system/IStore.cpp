/*
 * Turns decimal text into a whole number of units plus a count of decimal places and back again,
 * and maps the two kinds of failure reason to fixed names.
 */
#include "framework/purchase_system/IStore.h"

namespace VL::PurchaseSystem {

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    const size_t point = text.find('.');
    // Without a point, find gives npos and this takes the whole text.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || whole.size() > static_cast<size_t>(MaxIntegerDigits)) return std::nullopt;
    // A point needs digits after it, so "5." is refused, as ".5" is above.
    if (point != std::string_view::npos && (fraction.empty() || fraction.size() > static_cast<size_t>(MaxScale)))
        return std::nullopt;
    Decimal value;
    for (std::string_view part : {whole, fraction}) {
        for (char c : part) {
            // Signs, blanks and a second point, which lands in the fraction, all end here.
            if (c < '0' || c > '9') return std::nullopt;
            value.units = value.units * 10 + (c - '0');
        }
    }
    // Trailing zeros count: "1.50" gives units 150 and scale 2, and ToString writes "1.50" again.
    value.scale = static_cast<int32_t>(fraction.size());
    return value;
}

std::string Decimal::ToString() const {
    std::string digits = std::to_string(units);
    if (scale <= 0) return digits;
    const size_t width = static_cast<size_t>(scale);
    // Pads with zeros so that one digit stays before the point: units 5 at scale 2 becomes "005",
    // then "0.05".
    if (digits.size() <= width) digits.insert(0, width + 1 - digits.size(), '0');
    digits.insert(digits.size() - width, 1, '.');
    return digits;
}

double Decimal::ToDouble() const {
    // Ten to the power of scale; a scale of zero or less leaves it at 1.
    double divisor = 1.0;
    for (int32_t i = 0; i < scale; ++i) divisor *= 10.0;
    return static_cast<double>(units) / divisor;
}

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the named cases.
    return "Unknown";
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

}  // namespace VL::PurchaseSystem
