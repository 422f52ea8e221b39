/*
 * Describes the save test classes to the reflection system and gives their message handlers bodies
 * that leave a trace. RegisterSaveClasses puts the classes into a type table, and each Describe
 * binds names to members, properties and handlers. The handlers append to one journal shared by
 * the whole process, so a test has to clear it before it compares the order of messages. The
 * helpers at the end build dates, cut a write short and locate expected files.
 */
#include "SaveTestClasses.h"
#include "support/SourceTree.h"

namespace SaveTests {

std::vector<std::string>& Journal() {
    // Built on the first call and kept until the process ends, so entries outlive a test unless it
    // clears them.
    static std::vector<std::string> journal;
    return journal;
}

const MetaEnumInfo& DescribeEnum(FightState) {
    // The numbers must follow the order of the enumerators in FightState, which count up from 0.
    static const MetaEnumInfo info{"SaveTests.FightState", {{"Empty", 0}, {"Running", 1}, {"Win", 2}, {"Lose", 3}}};
    return info;
}

void SaveItem::Describe(MetaClassBuilder<SaveItem>& c) {
    c.Field("_count", &SaveItem::_count, MetaDataAttribute()).Property("count", &SaveItem::count, &SaveItem::SetCount);
}

// Registers nothing of its own; "_count" and "count" come from the SaveItem base.
void SavePart::Describe(MetaClassBuilder<SavePart>& c) { c.Base<SaveItem>(); }

void SaveXp::Describe(MetaClassBuilder<SaveXp>& c) { c.Base<SaveItem>(); }

void SaveCar::Describe(MetaClassBuilder<SaveCar>& c) {
    // The attribute of "_carLevel" carries 1 although the member is initialised to 0, so a reset
    // car and a newly constructed one needn't agree. "label" has no data attribute and stays out
    // of the save.
    c.Field("_starLevel", &SaveCar::_starLevel, MetaDataAttribute())
        .Field("_carLevel", &SaveCar::_carLevel, MetaDataAttribute(1))
        .Field("_unlocked", &SaveCar::_unlocked, MetaDataAttribute())
        .Field("_speed", &SaveCar::_speed, MetaDataAttribute())
        .Field("_installedItems", &SaveCar::_installedItems, MetaDataAttribute({}, 6))
        .PublicField("label", &SaveCar::label)
        .Property("carLevel", &SaveCar::carLevel, &SaveCar::SetCarLevel)
        .Message(MetaMessage::Awake, &SaveCar::MetaAwake)
        .Message(MetaMessage::Start, &SaveCar::MetaStart)
        .Message(MetaMessage::Update, &SaveCar::MetaUpdate)
        .StaticMessage(MetaMessage::StaticAwake, &SaveCar::MetaStaticAwake);
}

void SaveCar::MetaAwake() {
    Journal().push_back("SaveCar.Awake " + metaID());
    // Zero means the level is left alone. The value is static and reaches every car, so a test
    // that sets it must put it back to 0. The change goes through the property setter, not
    // straight to the field.
    if (levelOnAwake != 0) SetCarLevel(levelOnAwake);
}

void SaveCar::MetaStart() {
    Journal().push_back("SaveCar.Start " + metaID());
    // Uses its own level, so with 3 for awake and 7 for start, a car that gets both messages in
    // that order is asked for 3 and then for 7.
    if (levelOnStart != 0) SetCarLevel(levelOnStart);
}

void SaveCar::MetaUpdate() { Journal().push_back("SaveCar.Update " + metaID()); }

// A static message belongs to the class, so there is no id to add to the entry.
void SaveCar::MetaStaticAwake() { Journal().push_back("SaveCar.StaticAwake"); }

void SavePlayer::Describe(MetaClassBuilder<SavePlayer>& c) {
    c.Field("_level", &SavePlayer::_level, MetaDataAttribute(1))
        .Field("_playerName", &SavePlayer::_playerName, MetaDataAttribute(""))
        .Field("_avatar", &SavePlayer::_avatar, MetaDataAttribute());
}

void SaveKey::Describe(MetaClassBuilder<SaveKey>& c) {
    c.Field("_lastKeyTime", &SaveKey::_lastKeyTime, MetaDataAttribute())
        .Field("_limit", &SaveKey::_limit, MetaDataAttribute());
}

void SaveWave::Describe(MetaClassBuilder<SaveWave>&) {}

void SaveFight::Describe(MetaClassBuilder<SaveFight>& c) {
    c.Field("m_Stage", &SaveFight::m_Stage, MetaDataAttribute())
        .Field("m_Team", &SaveFight::m_Team, MetaDataAttribute())
        .Field("m_CanExit", &SaveFight::m_CanExit, MetaDataAttribute())
        .Field("m_State", &SaveFight::m_State, MetaDataAttribute())
        .Field("m_Rewards", &SaveFight::m_Rewards, MetaDataAttribute())
        .Field("m_ChestSeed", &SaveFight::m_ChestSeed, MetaDataAttribute())
        .Field("m_ChestOpens", &SaveFight::m_ChestOpens, MetaDataAttribute())
        .Field("m_ChestShuffle", &SaveFight::m_ChestShuffle, MetaDataAttribute())
        .Message(MetaMessage::Awake, &SaveFight::MetaAwake)
        .Message(MetaMessage::Start, &SaveFight::MetaStart)
        .StaticMessage(MetaMessage::StaticAwake, &SaveFight::MetaStaticAwake)
        .StaticMessage(MetaMessage::StaticStart, &SaveFight::MetaStaticStart);
}

void SaveFight::MetaAwake() { Journal().push_back("SaveFight.Awake"); }
void SaveFight::MetaStart() { Journal().push_back("SaveFight.Start"); }
void SaveFight::MetaStaticAwake() { Journal().push_back("SaveFight.StaticAwake"); }
void SaveFight::MetaStaticStart() { Journal().push_back("SaveFight.StaticStart"); }

void SaveClock::Describe(MetaClassBuilder<SaveClock>& c) {
    c.Field("_cheatOffset", &SaveClock::_cheatOffset, MetaDataAttribute())
        .Field("_gameTimeSinceInstall", &SaveClock::_gameTimeSinceInstall, MetaDataAttribute())
        .Field("_installTime", &SaveClock::_installTime, MetaDataAttribute());
}

// A public field without a data attribute, which leaves this component with nothing to persist.
void SaveConsts::Describe(MetaClassBuilder<SaveConsts>& c) { c.PublicField("notSaved", &SaveConsts::notSaved); }

void RegisterSaveClasses(MetaReflection::TypeTable& table) {
    table.AddComponent<SaveFight>();
    table.AddComponent<SaveClock>();
    table.AddComponent<SaveConsts>();
    table.AddObject<SaveCar>();
    // SaveItem can't be instantiated because IsPart is pure virtual; it is listed as the base of
    // SavePart and SaveXp.
    table.AddObject<SaveItem>();
    table.AddObject<SaveKey>();
    table.AddObject<SavePart>();
    table.AddObject<SavePlayer>();
    table.AddObject<SaveWave>();
    table.AddObject<SaveXp>();
}

DateTime Date(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const std::optional<DateTime> date = DateTime::FromParts(year, month, day, hour, minute, second, millisecond);
    // The expectation doesn't stop the test. For 30 February the failure is recorded and the line
    // below returns a default DateTime instead of reading an empty optional.
    EXPECT_TRUE(date.has_value());
    return date.value_or(DateTime{});
}

MetaSaveFile::SinkFilter FailAfter(std::size_t budget) {
    return [budget](const Engine::ByteSink& sink) -> Engine::ByteSink {
        // Each wrapped sink starts with the full budget. The count is on the heap, so copies of
        // the returned function draw on the same remainder.
        auto left = std::make_shared<std::size_t>(budget);
        return [sink, left](std::string_view bytes) {
            // With a budget of 10 and two chunks of 6 bytes, the first passes and leaves 4; the
            // second is cut to 4 bytes and refused. A chunk that fits exactly still passes. Once
            // the remainder is 0, any chunk that isn't empty is refused.
            if (bytes.size() > *left) {
                sink(bytes.substr(0, *left));
                *left = 0;
                return false;
            }
            *left -= bytes.size();
            // Within the budget the wrapped sink decides, so its own failure is passed on.
            return sink(bytes);
        };
    };
}

std::filesystem::path GoldenPath(const std::string& name) {
    return TestSupport::SourceTree() / "tests" / "framework" / "meta_system" / "golden" / name;
}

}  // namespace SaveTests
