/*
 * Keeps the player's profile in step with the experience resource and decides when avatars unlock.
 * At start the player's level is computed from the level table, then a dependency on the
 * experience resource repeats that computation on each change. Reaching a level and being paid for
 * it are separate steps: AdjustLevelToExp raises _level, and ApplyRewards later grants what lies
 * between _rewardedLevel and _level. Names pass through one cleaning function, whether set by the
 * saved-field rule or elsewhere. Without balance tables the level code does nothing or returns 0.
 */
#include "game/progression/MetaPlayer.h"

#include <algorithm>
#include <optional>

#include "engine/platform/InstallId.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaResource.h"
#include "game/progression/ProgressionHooks.h"

using namespace VL::MetaSystem;

namespace {

// The length of the UTF-8 sequence starting at `text[i]` and its code point; 0 when the bytes
// there are not a well-formed sequence.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& codePoint) {
    // Bytes are read as unsigned because plain char may be signed, and a negative value would
    // upset the comparison with 0x80 and the shifts below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest code point that needs this many bytes. For example C3 A9 gives (3 << 6) | 0x29
    // = 0xE9, which is at least 0x80 and is accepted, while C0 80 gives 0 and is rejected as
    // overlong.
    char32_t least = 0;
    if (lead < 0x80) return codePoint = lead, 1;
    if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, least = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is rejected before the loop reads its continuation
    // bytes.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, values beyond the Unicode range and the surrogates, which have no
    // valid encoding in UTF-8. codePoint is written only after this test, so a failed call leaves
    // it as it was.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Strips only the space character. The result is a view into the caller's text, so that text must
// outlive it.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// A saved name the rename window could not have kept is read as the window would keep it; the
// asset's initial name (a locale key, shown translated) is the game's own and kept as it is.
std::optional<MetaValue> SavedNameRule(const IMetaTarget& target, const MetaValue& saved, std::string& why) {
    const std::string* name = saved.String();
    const auto* player = dynamic_cast<const MetaPlayer*>(&target);
    // Returning nullopt leaves the saved value alone. That covers a value that is not a string,
    // the initial name, and, further down, a name that cleaning does not change.
    if (!name || (player && *name == player->initialName)) return std::nullopt;
    std::string clean = MetaPlayer::CleanName(*name);
    if (clean == *name) return std::nullopt;
    why = "holds a name of " + std::to_string(name->size()) + " bytes that is not one the game keeps (at most " +
          std::to_string(MetaPlayer::MaxNameLength) + " characters, no control characters); it is read as '" + clean +
          "'";
    return MetaValue(std::move(clean));
}

// Null until the balance tables are initialized; each caller has to test for that before it reads
// a row.
const std::vector<MetaBalance::LevelUpData>* Table() {
    return MetaBalance::Initialized() ? &MetaBalance::Instance()->playerLevelUpData : nullptr;
}

}  // namespace

void MetaPlayer::Describe(MetaClassBuilder<MetaPlayer>& c) {
    c.PublicField("initialName", &MetaPlayer::initialName)
        .Field("_level", &MetaPlayer::_level, MetaDataAttribute(1).Range(MetaBalance::SavedLevelRange))
        .Field("_playerName", &MetaPlayer::_playerName, MetaDataAttribute("").Rule(SavedNameRule))
        .Field("_created", &MetaPlayer::_created, MetaDataAttribute())
        .Field("_avatar", &MetaPlayer::_avatar, MetaDataAttribute())
        .Field("_rewardedLevel", &MetaPlayer::_rewardedLevel, MetaDataAttribute(1).Range(MetaBalance::SavedLevelRange))
        .Property("level", &MetaPlayer::level)
        .Property("levelExp", &MetaPlayer::levelExp)
        .Property("levelExpLimit", &MetaPlayer::levelExpLimit)
        .Property("playerName", &MetaPlayer::playerName, &MetaPlayer::SetPlayerName)
        .Property("created", &MetaPlayer::created, &MetaPlayer::SetCreated)
        .Property("avatar", &MetaPlayer::avatar, &MetaPlayer::SetAvatar)
        .Message(MetaMessage::Awake, &MetaPlayer::MetaAwake)
        .Message(MetaMessage::Start, &MetaPlayer::MetaStart)
        .StaticMessage(MetaMessage::StaticAwake, &MetaPlayer::MetaStaticAwake);
}

std::string MetaPlayer::CleanName(std::string_view name) {
    std::string kept;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t length = Decode(name, i, c);
        if (length == 0) {
            // Only one byte is skipped, so decoding picks up again at the next possible start: FF
            // followed by 'A' still keeps the 'A'.
            ++i;
            continue;
        }
        if (!IsControl(c)) kept.append(name.substr(i, length));
        i += length;
    }
    const std::string_view trimmed = TrimBlanks(kept);
    std::size_t end = 0;
    // Counts characters while end counts bytes, so the cut never splits a sequence: twenty
    // two-byte letters give end = 40. Decode cannot return 0 here, since kept holds only sequences
    // it accepted and trimming removes whole one-byte spaces; otherwise end would stop advancing.
    for (int32_t count = 0; end < trimmed.size() && count < MaxNameLength; ++count) {
        char32_t c = 0;
        end += Decode(trimmed, end, c);
    }
    // The cut can fall right after a space inside the name, hence the second trim.
    return std::string(TrimBlanks(trimmed.substr(0, end)));
}

void MetaPlayer::BindLocal(const std::vector<MetaPlayer*>& players) {
    // Throws before s_local is touched, so the earlier binding survives the error. An empty list,
    // by contrast, clears the binding.
    if (players.size() > 1) throw MetaError("Found " + std::to_string(players.size()) + " MetaPlayers!");
    s_local = players.empty() ? Engine::Handle<MetaPlayer>() : Engine::Handle<MetaPlayer>(players.front());
}

void MetaPlayer::MetaStaticAwake() {
    if (Meta::Instantiated()) BindLocal(Meta::EarlyInstance()->FindObjects<MetaPlayer>());
}

void MetaPlayer::MetaAwake() { _playerName = initialName; }

void MetaPlayer::MetaStart() {
    // The level is brought up to date once by hand, because the dependency below only reports
    // later changes.
    AdjustLevelToExp();
    if (MetaResource* exp = MetaResource::exp()) DependsOn(*exp);
}

void MetaPlayer::OnDependencyChanged(MetaObject& metaObject, const std::string&, const MetaValue&, const MetaValue&) {
    if (&metaObject == MetaResource::exp()) AdjustLevelToExp();
}

std::string MetaPlayer::id() {
    const std::string& installId = Engine::GetInstallId();
    return installId.size() > IdLength ? installId.substr(0, IdLength) : installId;
}

int32_t MetaPlayer::MaxLevel() { return MetaBalance::Initialized() ? MetaBalance::Instance()->playerLvlCap : 0; }

float MetaPlayer::CalculateLevelFromExp(int32_t exp) {
    const auto* table = Table();
    if (!table) return 0.0f;
    // Searches from the top row down, so the first hit is the highest row whose total is reached.
    // This relies on the totals rising with the rows.
    const auto after = std::find_if(table->rbegin(), table->rend(),
                                    [exp](const MetaBalance::LevelUpData& row) { return exp >= row.totalNeededXp; });
    if (after == table->rend()) return 0.0f;
    // Turns the reverse position into a forward index. With totals 0, 100, 300 for levels 1 to 3
    // and exp 150, rend - after is 2 and i is 1; the result is 2 + 50 / 200 = 2.25.
    const std::size_t i = static_cast<std::size_t>(table->rend() - after) - 1;
    const MetaBalance::LevelUpData& row = (*table)[i];
    if (i + 1 >= table->size()) return static_cast<float>(row.level);
    const int32_t span = (*table)[i + 1].totalNeededXp - row.totalNeededXp;
    // Two rows with equal or falling totals would mean dividing by zero or a negative span, so the
    // plain level is returned.
    if (span <= 0) return static_cast<float>(row.level);
    return static_cast<float>(row.level) + static_cast<float>(exp - row.totalNeededXp) / static_cast<float>(span);
}

void MetaPlayer::AdjustLevelToExp() {
    const auto* table = Table();
    const MetaResource* expResource = MetaResource::exp();
    if (!table || table->empty() || !expResource) return;
    const int32_t exp = expResource->count();
    std::size_t i = 0;
    bool found = false;
    // Takes the last row that either the experience or the level already held reaches. The second
    // condition keeps the row from dropping below the current level when the experience is lower
    // than that level's total.
    for (std::size_t r = 0; r < table->size(); ++r)
        if (exp >= (*table)[r].totalNeededXp || _level >= (*table)[r].level) {
            i = r;
            found = true;
        }
    if (!found) return;
    const MetaBalance::LevelUpData& row = (*table)[i];
    const MetaBalance::LevelUpData* next = i + 1 < table->size() ? &(*table)[i + 1] : nullptr;
    if (_level < row.level) {
        // The hook runs before _level changes, so code it calls still reads the old level from
        // level(). A jump over several levels makes one call, with the final level.
        IProgressionHooks::Current().LevelUp(row.level);
        PropertySetter(_level, row.level, levelProperty);
    }
    // The top row has no next total to measure against, so both progress values become 0 there.
    PropertySetter(_levelExp, next ? exp - row.totalNeededXp : 0, levelExpProperty);
    PropertySetter(_levelExpLimit, next ? next->totalNeededXp - row.totalNeededXp : 0, levelExpLimitProperty);
}

void MetaPlayer::ApplyRewards(bool animate) {
    const auto* table = Table();
    MetaKey* keys = MetaResource::keys();
    // Equal levels mean everything has been granted, which makes repeated calls harmless. Without
    // a table or keys nothing is marked as rewarded, so the grant stays pending for a later call.
    if (_rewardedLevel >= _level || !table || !keys) return;
    PlayerLevelUpContext context;
    context.PrevLevel = _rewardedLevel;
    context.CurrLevel = _level;
    context.PrevKeyLimit = context.CurrKeyLimit = keys->limit();
    context.PrevKeyCount = context.CurrKeyCount = keys->count();
    for (const MetaBalance::LevelUpData& row : *table) {
        // Keeps the rows above the rewarded level up to and including the current one: with 2
        // rewarded and level 4, rows 3 and 4 count. Key rewards add up, while the limit takes the
        // largest value and so never falls.
        if (row.level <= _rewardedLevel || row.level > _level) continue;
        context.CurrKeyLimit = std::max(context.CurrKeyLimit, row.maxKeyLimit);
        context.CurrKeyCount += row.keyReward;
        if (!row.featureUnlockText.empty()) context.Unlocked.push_back(row.featureUnlockText);
    }
    keys->SetLimit(context.CurrKeyLimit);
    keys->SetCount(context.CurrKeyCount);
    // Set before the save is requested, so the keys and the mark that they were given belong to
    // the same state. The window opens last and shows figures from the context, not live values.
    _rewardedLevel = _level;
    Meta::RequestSaveIfHasInstance();
    if (context.CurrKeyCount > context.PrevKeyCount)
        IProgressionHooks::Current().ResourceSource(keys->analyticsID(),
                                                    static_cast<float>(context.CurrKeyCount - context.PrevKeyCount),
                                                    "Player", "LevelUp");
    if (animate) IProgressionHooks::Current().OpenPlayerLevelUp(context);
}

void MetaAvatar::Describe(MetaClassBuilder<MetaAvatar>& c) {
    c.PublicField("sprite", &MetaAvatar::sprite)
        .PublicField("unlockCar", &MetaAvatar::unlockCar)
        .PublicField("unlockTier", &MetaAvatar::unlockTier)
        .PublicField("order", &MetaAvatar::order)
        .Field("_unlocked", &MetaAvatar::_unlocked, MetaDataAttribute())
        .Property("unlocked", &MetaAvatar::unlocked, &MetaAvatar::SetUnlocked)
        .Message(MetaMessage::Start, &MetaAvatar::MetaStart);
}

bool MetaAvatar::basic() const { return !unlockCar; }

void MetaAvatar::CheckConditions() {
    if (const MetaCar* car = unlockCar.Get())
        SetUnlocked(car->tier() >= unlockTier);
    else
        SetUnlocked(true);
}

void MetaAvatar::MetaStart() {
    // An avatar saved as unlocked is not checked again and does not watch its car, so it stays
    // unlocked whatever the car's tier is now.
    if (_unlocked) return;
    CheckConditions();
    // Only an avatar still locked after the check needs to follow its car. One without a car was
    // just unlocked and has nothing to wait for.
    if (MetaCar* car = unlockCar.Get(); !_unlocked && car) DependsOn(*car);
}

void MetaAvatar::OnDependencyChanged(MetaObject& metaObject, const std::string&, const MetaValue&, const MetaValue&) {
    if (&metaObject == unlockCar.Get()) CheckConditions();
}
