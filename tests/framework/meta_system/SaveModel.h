/*
 * Builds a small model of components and named objects, gives it chosen values, and turns it into
 * a save document and back. A round trip runs FillModel, WriteDocument, ClearModel and
 * ReadDocument in that order, so that values found afterwards come from the document and not from
 * the earlier fill. The objects belong to the registry, and the raw pointers beside it are
 * shortcuts to the same instances.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SaveTestClasses.h"
#include "engine/core/GameObject.h"
#include "framework/meta_system/MetaSaveDocument.h"
#include "framework/utils/ManagerTestSupport.h"

namespace SaveTests {

// A model of the three test components and a few objects of every test class, with the
// document writer and reader over it.
class SaveModelTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // The class table is set before the first component or object is made, and the journal is
        // emptied before them too, so entries of an earlier test don't mix with this one's.
        MetaReflection::SetRegistration(RegisterSaveClasses);
        Journal().clear();
        Engine::GameObject* object = Engine::GameObject::Create("Meta");
        fight = object->AddComponent<SaveFight>();
        clock = object->AddComponent<SaveClock>();
        consts = object->AddComponent<SaveConsts>();
        carA = &Make<SaveCar>("CarA");
        carB = &Make<SaveCar>("CarB");
        partA = &Make<SavePart>("PartA");
        partB = &Make<SavePart>("PartB");
        xp = &Make<SaveXp>("XpSmall");
        player = &Make<SavePlayer>("Player");
        key = &Make<SaveKey>("KeyA");
        wave = &Make<SaveWave>("WaveA");
    }

    template <class T>
    T& Make(const std::string& name) {
        auto object = std::make_unique<T>();
        // The name is set before ownership moves, so the registry receives an object that is
        // already named.
        object->SetName(name);
        return static_cast<T&>(objects.Add(std::move(object)));
    }

    std::vector<IMetaTarget*> Components() const { return {fight, clock, consts}; }
    std::vector<IMetaTarget*> Objects() const {
        std::vector<IMetaTarget*> all;
        for (const auto& object : objects.Objects()) all.push_back(object.get());
        return all;
    }

    // Gives every persisted field a value that differs from its default.
    void FillModel() {
        fight->m_Stage = nullptr;
        // The null between two cars is a list entry of its own, so the list has three entries and
        // carB keeps index 2.
        fight->m_Team = {carA, nullptr, carB};
        fight->m_CanExit = true;
        fight->m_State = FightState::Running;
        // "count" is the property that SaveItem registers and SaveXp takes over through its base.
        MetaLink gold(xp, "count", MetaValue(int32_t{50}));
        MetaLink upgrade(carB, "carLevel", MetaValue(int32_t{6}));
        // The ampersand and the quotes have a meaning in XML, so this text checks escaping.
        upgrade.Add("label", MetaValue("Fast & \"red\""));
        upgrade.Add("bonus", MetaValue(1.5f));
        fight->m_Rewards = {gold, upgrade};
        fight->m_ChestSeed = -12345;
        fight->m_ChestOpens = {true, false};
        fight->m_ChestShuffle = {};
        clock->_cheatOffset = TimeSpan::FromSeconds(12 * 60 + 30);
        // The seconds come to 93784, which is 1 day, 2 hours, 3 minutes and 4 seconds; the half
        // second is added in ticks.
        clock->_gameTimeSinceInstall =
            TimeSpan{TimeSpan::FromSeconds(((24 + 2) * 60 + 3) * 60 + 4).ticks + TimeSpan::TicksPerSecond / 2};
        clock->_installTime.reset();
        carA->_starLevel = 3;
        carA->_carLevel = 5;
        carA->_unlocked = true;
        carA->_speed = 1.5f;
        // Six entries match the slot count given for this field in SaveCar::Describe.
        carA->_installedItems = {partA, nullptr, nullptr, nullptr, nullptr, nullptr};
        carB->_starLevel = 0;
        carB->_carLevel = -7;
        carB->_unlocked = false;
        // A float can't hold this number exactly; the nearest value it stores is 123456792.
        carB->_speed = 123456789.0f;
        // partA also sits in carA's first slot, so two cars refer to one object.
        carB->_installedItems = {nullptr, partB, nullptr, nullptr, nullptr, partA};
        partA->_count = 2;
        partB->_count = 0;
        xp->_count = 10;
        player->_level = 4;
        player->_playerName = "";
        player->_avatar = carB;
        key->_lastKeyTime = Date(2024, 1, 31, 13, 5, 9, 250);
        key->_limit = 5;
    }

    // Returns every persisted field to its reset default, and the fields the reset leaves
    // alone (strings, lists, references) to empty.
    void ClearModel() {
        MetaReflection::ResetData(Components());
        MetaReflection::ResetData(Objects());
        fight->m_Stage = nullptr;
        fight->m_Rewards.clear();
        // Differs from the empty name that FillModel sets, so a read that skips an empty string
        // shows up.
        player->_playerName = "unset";
        player->_avatar = nullptr;
    }

    std::string WriteDocument() const {
        MetaXmlWriter xml;
        MetaSaveDocument::Save(xml, Components(), Objects());
        return xml.TakeDocument();
    }

    bool ReadDocument(std::string_view document) {
        MetaXmlReader xml(document);
        // Cleared first, so that a message left by an earlier read isn't taken for this one's.
        error.clear();
        return MetaSaveDocument::Load(
            xml, objects,
            [this](std::string_view id) -> IMetaTarget* {
                // Finds a component by its id with a linear search over the three; an unknown id
                // yields null.
                for (IMetaTarget* component : Components())
                    if (component->metaID() == id) return component;
                return nullptr;
            },
            &error);
    }

    MetaObjectRegistry objects;
    SaveFight* fight = nullptr;
    SaveClock* clock = nullptr;
    SaveConsts* consts = nullptr;
    SaveCar* carA = nullptr;
    SaveCar* carB = nullptr;
    SavePart* partA = nullptr;
    SavePart* partB = nullptr;
    SaveXp* xp = nullptr;
    SavePlayer* player = nullptr;
    SaveKey* key = nullptr;
    SaveWave* wave = nullptr;
    std::string error;
};

}  // namespace SaveTests
