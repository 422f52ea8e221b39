/*
 * Measures the save path stage by stage: building the XML document, compressing it, writing the
 * file, and the way back. Model makes a fixed set of meta objects and a fight, and its Document
 * and Read are the two ends that the benchmarks share. Some benchmarks time one stage alone,
 * others the whole path, and zlib's own calls on the same bytes serve as the yardstick. The last
 * two put both sides into one loop and report a ratio. Setup and file cleanup stay outside the
 * timed loops.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/meta_system/Gzip.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaSaveDocument.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "framework/meta_system/MetaSaveWorker.h"

// Save and load of a model shaped like the game's: 2,000 meta objects of six classes with
// the game's persisted fields (cars with six part slots, items, stages, abilities, keys, and
// waves without persisted fields) and a fight record with rewards, next to zlib's own deflate
// and inflate of the same document.
namespace SaveBench {

using namespace VL::MetaSystem;

enum class State { Empty, Running, Win, Lose };
// The argument only selects the overload and its value is not read. The table is built on the
// first call and lives on, so the returned reference stays valid; its numbers must follow the
// order of the enumerators, Empty 0 to Lose 3.
const MetaEnumInfo& DescribeEnum(State) {
    static const MetaEnumInfo info{"SaveBench.State", {{"Empty", 0}, {"Running", 1}, {"Win", 2}, {"Lose", 3}}};
    return info;
}

class Item : public MetaObject {
public:
    static void Describe(MetaClassBuilder<Item>& c) { c.Field("_count", &Item::_count, MetaDataAttribute()); }
    int32_t _count = 0;
};

class Ability : public MetaObject {
public:
    static void Describe(MetaClassBuilder<Ability>& c) { c.Field("_level", &Ability::_level, MetaDataAttribute()); }
    int32_t _level = 0;
};

class Car : public MetaObject {
public:
    // Ties each saved name to its member; Field returns the builder, so the calls chain. A member
    // left out here would not be described to the save system. _installedItems is the one field
    // given a 6, the number of slots Model assigns to every car.
    static void Describe(MetaClassBuilder<Car>& c) {
        c.Field("_starLevel", &Car::_starLevel, MetaDataAttribute())
            .Field("_carLevel", &Car::_carLevel, MetaDataAttribute(1))
            .Field("_experience", &Car::_experience, MetaDataAttribute(0))
            .Field("_unlocked", &Car::_unlocked, MetaDataAttribute())
            .Field("_tokens", &Car::_tokens, MetaDataAttribute())
            .Field("_installedItems", &Car::_installedItems, MetaDataAttribute({}, 6))
            .Field("_tier", &Car::_tier, MetaDataAttribute(1))
            .Field("_inLastTeam", &Car::_inLastTeam, MetaDataAttribute())
            .Field("_selected", &Car::_selected, MetaDataAttribute());
    }
    int32_t _starLevel = 0, _carLevel = 0, _experience = 0, _tokens = 0, _tier = 0;
    bool _unlocked = false, _inLastTeam = false, _selected = false;
    // Handles, not owners: the registry keeps the items, and an empty slot is a null handle.
    std::vector<Engine::Handle<Item>> _installedItems;
};

class Stage : public MetaObject {
public:
    static void Describe(MetaClassBuilder<Stage>& c) {
        c.Field("_unlocked", &Stage::_unlocked, MetaDataAttribute())
            .Field("_stars", &Stage::_stars, MetaDataAttribute())
            .Field("_grinds", &Stage::_grinds, MetaDataAttribute())
            .Field("_attempts", &Stage::_attempts, MetaDataAttribute());
    }
    bool _unlocked = false;
    int32_t _stars = 0, _grinds = 0, _attempts = 0;
};

class Key : public MetaObject {
public:
    static void Describe(MetaClassBuilder<Key>& c) {
        c.Field("_lastKeyTime", &Key::_lastKeyTime, MetaDataAttribute())
            .Field("_limit", &Key::_limit, MetaDataAttribute())
            .Field("_count", &Key::_count, MetaDataAttribute())
            .Field("_spent", &Key::_spent, MetaDataAttribute());
    }
    // Optional, so a key without a time differs from one with any real date.
    std::optional<DateTime> _lastKeyTime;
    int32_t _limit = 0, _count = 0, _spent = 0;
};

class Wave : public MetaObject {
public:
    // Describes no fields on purpose: waves add to the number of objects a save has to walk
    // without adding values.
    static void Describe(MetaClassBuilder<Wave>&) {}
};

// The one component among the meta classes: it sits on a game object and not in the registry, so
// loading finds it through the callback in Model::Read. Its fields cover the less simple kinds: a
// handle, a list of handles, an enum, a list of links and a list of flags.
class Fight : public MetaComponent<Fight> {
public:
    static void Describe(MetaClassBuilder<Fight>& c) {
        c.Field("m_Stage", &Fight::m_Stage, MetaDataAttribute())
            .Field("m_Team", &Fight::m_Team, MetaDataAttribute())
            .Field("m_State", &Fight::m_State, MetaDataAttribute())
            .Field("m_Rewards", &Fight::m_Rewards, MetaDataAttribute())
            .Field("m_ChestSeed", &Fight::m_ChestSeed, MetaDataAttribute())
            .Field("m_ChestOpens", &Fight::m_ChestOpens, MetaDataAttribute());
    }
    Engine::Handle<Stage> m_Stage;
    std::vector<Engine::Handle<Car>> m_Team;
    State m_State = State::Empty;
    MetaList<MetaLink> m_Rewards;
    int32_t m_ChestSeed = 0;
    std::vector<bool> m_ChestOpens;
};

// The model, built once per benchmark.
class Model {
public:
    Model() {
        // Every class used below is registered before the first component or object is made.
        MetaReflection::SetRegistration([](MetaReflection::TypeTable& table) {
            table.AddComponent<Fight>();
            table.AddObject<Ability>();
            table.AddObject<Car>();
            table.AddObject<Item>();
            table.AddObject<Key>();
            table.AddObject<Stage>();
            table.AddObject<Wave>();
        });
        fight = Engine::GameObject::Create("Meta")->AddComponent<Fight>();
        std::vector<Item*> items;
        // The loops make 400 abilities, 500 items, 100 cars, 700 stages, 10 keys and 290 waves,
        // 2,000 in all. Values come from the index by remainders, so each run builds the same
        // model.
        for (int i = 0; i < 400; ++i) Make<Ability>("Ability_" + std::to_string(i))._level = i % 7;
        for (int i = 0; i < 500; ++i) {
            Item& item = Make<Item>("Part_" + std::to_string(i));
            item._count = i % 13;
            items.push_back(&item);
        }
        for (int i = 0; i < 100; ++i) {
            Car& car = Make<Car>("Car_" + std::to_string(i));
            car._starLevel = i % 5;
            car._carLevel = 1 + i % 30;
            car._experience = i * 37;
            car._unlocked = i % 3 == 0;
            car._tier = 1 + i % 4;
            car._installedItems.assign(6, nullptr);
            // Fills slots 0, 2 and 4 and leaves 1, 3 and 5 null, so both cases are saved. The
            // remainder wraps the index round the 500 items: car 1 takes items 6, 8 and 10, and
            // car 83 takes 498, 0 and 2.
            for (std::size_t slot = 0; slot < 6; slot += 2) car._installedItems[slot] = items[(i * 6 + slot) % items.size()];
            if (i < 5) fight->m_Team.push_back(&car);
        }
        for (int i = 0; i < 700; ++i) {
            Stage& stage = Make<Stage>("Stage_" + std::to_string(i));
            stage._unlocked = i < 300;
            // Only the 300 unlocked stages have stars, 0 to 3; the locked ones keep zero.
            stage._stars = i < 300 ? i % 4 : 0;
            stage._attempts = i % 11;
        }
        for (int i = 0; i < 10; ++i) {
            Key& key = Make<Key>("Key_" + std::to_string(i));
            // The month is 1 + i, January to October for the ten keys; more than twelve keys would
            // run past the end of the year.
            key._lastKeyTime = DateTime::FromParts(2024, 1 + i, 15, 10, 30, 0);
            key._limit = 5;
            key._count = i;
        }
        for (int i = 0; i < 290; ++i) Make<Wave>("Wave_" + std::to_string(i));
        fight->m_State = State::Win;
        fight->m_Rewards = {MetaLink(items[0], "count", MetaValue(int32_t{3})),
                            MetaLink(items[1], "count", MetaValue(int32_t{1}))};
        fight->m_ChestOpens = {true, false, false};
        components = {fight};
        // Raw pointers to objects the registry owns. Collected after the last Make, since an
        // object added later would be missing from every document.
        for (const auto& object : objects.Objects()) targets.push_back(object.get());
    }

    // Makes a T, names it and hands it to the registry, which owns it from then on. Add returns
    // the base type; the cast back is right because the object was created as a T here. The
    // reference lets the caller set fields in place.
    template <class T>
    T& Make(const std::string& name) {
        auto object = std::make_unique<T>();
        object->SetName(name);
        return static_cast<T&>(objects.Add(std::move(object)));
    }

    // As the hub builds it: room reserved for about the size of the previous document.
    std::string Document() const {
        MetaXmlWriter xml;
        // An eighth more than last time plus 256 bytes: nothing known yet gives 256, and a
        // previous 80,000 bytes gives 90,256. From the second call on, an unchanged model fits
        // without the buffer having to grow.
        xml.Reserve(lastSize + lastSize / 8 + 256);
        MetaSaveDocument::Save(xml, components, targets);
        std::string document = xml.TakeDocument();
        lastSize = document.size();
        return document;
    }

    // Loads into the objects that already exist, so a benchmark can repeat it on one model. The
    // callback supplies the fight for its own id and null for any other.
    bool Read(std::string_view document) const {
        MetaXmlReader xml(document);
        return MetaSaveDocument::Load(xml, objects, [this](std::string_view id) -> IMetaTarget* {
            return id == fight->metaID() ? fight : nullptr;
        });
    }

    // Declared first, so it is there before the constructor creates the fight's game object and is
    // destroyed after the registry.
    Engine::Runtime runtime;
    MetaObjectRegistry objects;
    Fight* fight = nullptr;
    std::vector<IMetaTarget*> components;
    std::vector<IMetaTarget*> targets;
    // Mutable because Document is const but has to remember the size for its next reservation.
    mutable std::size_t lastSize = 0;
};

std::filesystem::path BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "savebench-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder, so it needs a writable string,
    // and two runs at once get different folders.
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

// The ratio says how many times smaller the packed form is: 80,000 bytes packed into 10,000 give
// 8. The compressed size must not be zero.
void ReportSizes(benchmark::State& state, const std::string& document, std::size_t compressed) {
    state.counters["document_bytes"] = static_cast<double>(document.size());
    state.counters["compressed_bytes"] = static_cast<double>(compressed);
    state.counters["ratio"] = static_cast<double>(document.size()) / static_cast<double>(compressed);
}

void BM_SaveDocument(benchmark::State& state) {
    const Model model;
    for (auto _ : state) benchmark::DoNotOptimize(model.Document());
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMicrosecond);

// What the hub's per-frame save does: the document, gzip at the file's level, the atomic write.
void BM_SaveFile(benchmark::State& state) {
    const Model model;
    const std::filesystem::path folder = BenchFolder();
    const std::filesystem::path path = folder / "meta.save";
    for (auto _ : state) {
        const std::string document = model.Document();
        if (!MetaSaveFile::Write(path, document)) state.SkipWithError("the save file could not be written");
    }
    // The loop's documents are gone by now. The model has not changed, so this one matches what
    // the last write stored.
    const std::string document = model.Document();
    ReportSizes(state, document, static_cast<std::size_t>(std::filesystem::file_size(path)));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

// The main thread's part of a frame that saves, as the hub does it: the document, handed to
// the save worker, which compresses, writes and syncs the file on its own thread meanwhile
// (its CPU is not counted here: CPU time is the benchmark thread's).
void BM_SaveFrameMainThread(benchmark::State& state) {
    const Model model;
    const std::filesystem::path folder = BenchFolder();
    const std::filesystem::path path = folder / "meta.save";
    {
        // The block around the worker destroys it before the folder is removed; its callback
        // refers to path and writes into that folder.
        MetaSaveWorker worker([&path](std::string_view document, std::string& error) {
            return MetaSaveFile::Write(path, document, &error);
        });
        for (auto _ : state) {
            worker.Submit(model.Document());
            benchmark::DoNotOptimize(worker.TakeOutcome());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveFrameMainThread)->Unit(benchmark::kMicrosecond);

// All the CPU a save costs, wherever it runs: the document and its gzip member at the file's
// level. Compare with BM_ZlibCompress2/1, zlib's deflate of the same bytes at level 1.
void BM_SaveWriterCpu(benchmark::State& state) {
    const Model model;
    std::size_t size = 0;
    // The document is built inside the loop so that its cost counts too; only the packed size is
    // kept, and nothing goes to disk.
    for (auto _ : state) size = Gzip::Compress(model.Document(), MetaSaveFile::CompressionLevel).size();
    ReportSizes(state, model.Document(), size);
}
BENCHMARK(BM_SaveWriterCpu)->Unit(benchmark::kMicrosecond);

// Our gzip at a given level, and zlib's own one-call deflate of the same document.
void BM_Gzip(benchmark::State& state) {
    // The temporary model is gone after this statement; the string is all the loop needs.
    const std::string document = Model().Document();
    const int level = static_cast<int>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) size = Gzip::Compress(document, level).size();
    ReportSizes(state, document, size);
}
BENCHMARK(BM_Gzip)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_ZlibCompress2(benchmark::State& state) {
    const std::string document = Model().Document();
    const int level = static_cast<int>(state.range(0));
    // compressBound is zlib's upper limit for the packed size, so the buffer has room even if the
    // document does not shrink.
    std::vector<Bytef> out(compressBound(static_cast<uLong>(document.size())));
    uLongf size = 0;
    for (auto _ : state) {
        // compress2 reads this as the room available and overwrites it with the length written.
        // Without the reset, the second round would offer only the first round's length.
        size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(document.data()), static_cast<uLong>(document.size()),
                  level);
    }
    ReportSizes(state, document, size);
}
BENCHMARK(BM_ZlibCompress2)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_LoadDocument(benchmark::State& state) {
    const Model model;
    // Written by the same model that reads it back, so every id in it belongs to an object that
    // exists.
    const std::string document = model.Document();
    for (auto _ : state)
        if (!model.Read(document)) state.SkipWithError("the document could not be read");
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMicrosecond);

// The XML reader alone: every node of the document, nothing assigned.
void BM_ReadXmlNodes(benchmark::State& state) {
    const std::string document = Model().Document();
    for (auto _ : state) {
        // A reader goes through the document once, so each iteration needs a new one.
        MetaXmlReader xml(document);
        std::size_t nodes = 0;
        while (xml.Read()) ++nodes;
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ReadXmlNodes)->Unit(benchmark::kMicrosecond);

// What the hub's load step does: read the file, unpack it, read the document into the model.
// Compare with BM_GunzipAndZlibUncompress/1, zlib's inflate of the same document.
void BM_LoadFile(benchmark::State& state) {
    const Model model;
    const std::filesystem::path folder = BenchFolder();
    const std::filesystem::path path = folder / "meta.save";
    // Written once before the loop, so only reading is timed.
    MetaSaveFile::Write(path, model.Document());
    for (auto _ : state) {
        const MetaSaveFile::ReadResult file = MetaSaveFile::Read(path);
        // The status is tested first, so a document from a failed read never reaches the model.
        if (file.status != MetaSaveFile::Status::Ok || !model.Read(file.document))
            state.SkipWithError("the save file could not be read");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

void BM_GunzipAndZlibUncompress(benchmark::State& state) {
    const std::string document = Model().Document();
    // Argument 0 times our decompressor and 1 times zlib's. Both inputs are prepared either way,
    // from the same document at the same level.
    const bool ours = state.range(0) == 0;
    const std::string gzipped = Gzip::Compress(document, MetaSaveFile::CompressionLevel);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(document.size())));
    // Holds the buffer's capacity before compress2 and the true packed length after it; uncompress
    // must be given that length and not the size of the vector.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(document.data()),
              static_cast<uLong>(document.size()), MetaSaveFile::CompressionLevel);
    // uncompress needs the full output size in advance; here it is known from the document.
    std::vector<Bytef> out(document.size());
    for (auto _ : state) {
        if (ours) {
            benchmark::DoNotOptimize(Gzip::Decompress(gzipped).data.size());
        } else {
            uLongf size = static_cast<uLongf>(out.size());
            uncompress(out.data(), &size, packed.data(), packedSize);
            benchmark::DoNotOptimize(size);
        }
    }
    state.SetLabel(ours ? "Gzip::Decompress" : "zlib uncompress");
}
BENCHMARK(BM_GunzipAndZlibUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two ratios the save path is held to, each measured pairwise: every iteration runs ours
// and zlib's in turn on the same bytes, so that both see the same machine (a shared host
// drifts by tens of per cent within a minute). The counter is the ratio of the two sums of
// this thread's CPU time.
double ThreadCpuSeconds() {
    // This clock advances only while the calling thread runs, so time spent waiting for the disk
    // or for other processes is left out.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds plus nanoseconds: 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The writer (the document and its gzip member) against zlib's deflate at level 1.
void BM_WriterOverDeflate(benchmark::State& state) {
    const Model model;
    // Input for zlib's side alone, made once; our side builds its document anew in every round
    // because that is part of the writer's cost.
    const std::string document = model.Document();
    std::vector<Bytef> out(compressBound(static_cast<uLong>(document.size())));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        benchmark::DoNotOptimize(Gzip::Compress(model.Document(), MetaSaveFile::CompressionLevel).size());
        // One reading ends our part and starts zlib's, so the two intervals meet without a gap.
        const double t1 = ThreadCpuSeconds();
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(document.data()), static_cast<uLong>(document.size()),
                  1);
        benchmark::DoNotOptimize(size);
        const double t2 = ThreadCpuSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // Dividing the sums weights each round by its length: 30 ms against 20 ms in total gives 1.5,
    // and below 1 ours is the cheaper. If the clock saw no time for zlib, the counter is 0 instead
    // of a division by zero.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_WriterOverDeflate)->Unit(benchmark::kMicrosecond);

// The load (the file read, unpacked and read into the model) against zlib's inflate of the
// same document.
void BM_LoadOverInflate(benchmark::State& state) {
    const Model model;
    const std::filesystem::path folder = BenchFolder();
    const std::filesystem::path path = folder / "meta.save";
    const std::string document = model.Document();
    MetaSaveFile::Write(path, document);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(document.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // zlib's input is packed at the level the save file uses.
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(document.data()),
              static_cast<uLong>(document.size()), MetaSaveFile::CompressionLevel);
    std::vector<Bytef> out(document.size());
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        // Our side covers the file read, the unpacking and the parse into the model, while zlib's
        // side only inflates from memory, so the ratio includes work that zlib's side does not
        // have.
        const MetaSaveFile::ReadResult file = MetaSaveFile::Read(path);
        if (file.status != MetaSaveFile::Status::Ok || !model.Read(file.document))
            state.SkipWithError("the save file could not be read");
        const double t1 = ThreadCpuSeconds();
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, packed.data(), packedSize);
        benchmark::DoNotOptimize(size);
        const double t2 = ThreadCpuSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadOverInflate)->Unit(benchmark::kMicrosecond);

}  // namespace SaveBench
