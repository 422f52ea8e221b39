#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaSaveFile.h"

// Meta classes with one persisted field of every kind the save file knows: references,
// integers, floats, booleans, enumerations, strings, time spans, dates, nullable dates,
// arrays (of references with a fixed count of slots, of booleans, of integers) and a list of
// links; a component and an object class without persisted fields.
namespace SaveTests {

using namespace VL::MetaSystem;

// What the message handlers did, in order: "Class.Message" or "Class.Message id".
std::vector<std::string>& Journal();

enum class FightState { Empty, Running, Win, Lose };
const MetaEnumInfo& DescribeEnum(FightState);

class SaveItem : public MetaObject {
public:
    static void Describe(MetaClassBuilder<SaveItem>& c);
    int32_t count() const { return _count; }
    void SetCount(int32_t value) { PropertySetter(_count, value, "count"); }
    virtual bool IsPart() const = 0;

    int32_t _count = 0;
};

class SavePart : public SaveItem {
public:
    static void Describe(MetaClassBuilder<SavePart>& c);
    bool IsPart() const override { return true; }
};

class SaveXp : public SaveItem {
public:
    static void Describe(MetaClassBuilder<SaveXp>& c);
    bool IsPart() const override { return false; }
};

class SaveCar : public MetaObject {
public:
    static void Describe(MetaClassBuilder<SaveCar>& c);
    int32_t carLevel() const { return _carLevel; }
    void SetCarLevel(int32_t value) { PropertySetter(_carLevel, value, "carLevel"); }

    // Set by tests: the level the awake and start handlers give every car (0: none).
    static inline int32_t levelOnAwake = 0;
    static inline int32_t levelOnStart = 0;

    int32_t _starLevel = 0;
    int32_t _carLevel = 0;
    bool _unlocked = false;
    float _speed = 0.0f;
    std::vector<Engine::Handle<SavePart>> _installedItems;
    // Not persisted: kept as the asset gives it.
    std::string label;

protected:
    void MetaAwake();
    void MetaStart();
    void MetaUpdate();
    static void MetaStaticAwake();
};

class SavePlayer : public MetaObject {
public:
    static void Describe(MetaClassBuilder<SavePlayer>& c);
    int32_t _level = 0;
    std::string _playerName;
    Engine::Handle<SaveCar> _avatar;
};

class SaveKey : public MetaObject {
public:
    static void Describe(MetaClassBuilder<SaveKey>& c);
    std::optional<DateTime> _lastKeyTime;
    int32_t _limit = 0;
};

class SaveWave : public MetaObject {
public:
    static void Describe(MetaClassBuilder<SaveWave>& c);
};

class SaveFight : public MetaComponent<SaveFight> {
public:
    static void Describe(MetaClassBuilder<SaveFight>& c);
    Engine::Handle<SaveWave> m_Stage;
    std::vector<Engine::Handle<SaveCar>> m_Team;
    bool m_CanExit = false;
    FightState m_State = FightState::Empty;
    MetaList<MetaLink> m_Rewards;
    int32_t m_ChestSeed = 0;
    std::vector<bool> m_ChestOpens;
    std::vector<int32_t> m_ChestShuffle;

protected:
    void MetaAwake();
    void MetaStart();
    static void MetaStaticAwake();
    static void MetaStaticStart();
};

class SaveClock : public MetaComponent<SaveClock> {
public:
    static void Describe(MetaClassBuilder<SaveClock>& c);
    TimeSpan _cheatOffset;
    TimeSpan _gameTimeSinceInstall;
    std::optional<DateTime> _installTime;
};

class SaveConsts : public MetaComponent<SaveConsts> {
public:
    static void Describe(MetaClassBuilder<SaveConsts>& c);
    int32_t notSaved = 0;
};

// Components SaveFight, SaveClock, SaveConsts; objects SaveCar, SaveItem (abstract), SaveKey,
// SavePart, SavePlayer, SaveWave, SaveXp.
void RegisterSaveClasses(MetaReflection::TypeTable& table);

// A date that must exist.
DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

// A filter of the save file's sink that takes `budget` bytes and refuses the rest, like a
// disk that fills up half way through a write.
MetaSaveFile::SinkFilter FailAfter(std::size_t budget);

// The file next to this one in golden/.
std::filesystem::path GoldenPath(const std::string& name);

}  // namespace SaveTests
