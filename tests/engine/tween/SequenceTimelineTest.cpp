#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Builds the screens' opening sequences item by item as the screens do, with a linear probe
// tween in place of every pop, and reads back when each probe started.
class SequenceTimelineTest : public TestSupport::EngineTest {
protected:
    static constexpr float kDt = 0.01f;

    struct Probe {
        std::string name;
        float expected = 0.0f;
        float duration = 0.0f;
        float value = -1.0f;  // never written
        float start = NAN;
    };

    // A pop of `duration` seconds expected to start at `expected` on the outer timeline.
    TweenHandle Pop(const std::string& name, float expected, float duration = 0.4f) {
        Probe& p = probes.emplace_back(Probe{name, expected, duration});
        return Tween::To([&p] { return p.value < 0.0f ? 0.0f : p.value; }, [&p](float v) { p.value = v; }, 1.0f, duration)
            .SetEase(Ease::Linear);
    }

    // Steps unscaled frames of kDt and notes each probe's start: at the first frame in which it
    // moved, start = elapsed - value x duration (exact for a linear probe).
    void Run(float seconds) {
        float elapsed = 0.0f;
        Time::SetTimeScale(0.0f);  // the sequences run on unscaled time
        while (elapsed < seconds) {
            Step(kDt);
            elapsed += kDt;
            now = elapsed;
            for (Probe& p : probes)
                if (std::isnan(p.start) && p.value > 0.0f) p.start = elapsed - p.value * p.duration;
        }
    }

    void ExpectStarts() {
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.name);
            ASSERT_FALSE(std::isnan(p.start)) << "never started";
            EXPECT_NEAR(p.start, p.expected, 1e-4f);
            EXPECT_FLOAT_EQ(p.value, 1.0f);
        }
    }

    std::deque<Probe> probes;
    float now = 0.0f;
};

struct RewardsCase {
    float slotShowDelay;
    std::vector<float> slotStarts;
    float panelAt;
};

// Header and cost pops appended; every chest's own sequence (a sound callback at 0 and a pop)
// appended for slot 0 and joined with the delay i x slotShowDelay for the others; then a
// callback showing the button panel and the panel's interval appended.
TEST_F(SequenceTimelineTest, RewardsScreenOpeningPlacesChestsByJoinDelays) {
    const RewardsCase cases[] = {
        {0.2f, {0.8f, 1.0f, 1.4f}, 1.8f},
        {0.0f, {0.8f, 1.2f, 1.6f}, 2.0f},
        {0.2f, {0.8f, 1.0f, 1.4f, 2.0f}, 2.4f},
    };
    for (const RewardsCase& c : cases) {
        SCOPED_TRACE("slot delay " + std::to_string(c.slotShowDelay) + ", slots " + std::to_string(c.slotStarts.size()));
        probes.clear();
        int sounds = 0;
        float panelShownAt = -1.0f;
        Sequence s = Tween::Sequence().SetUpdate(true);
        s.Append(Pop("header", 0.0f));
        s.Append(Pop("cost", 0.4f));
        for (std::size_t i = 0; i < c.slotStarts.size(); ++i) {
            Sequence slot = Tween::Sequence();
            slot.InsertCallback(0.0f, [&] { ++sounds; });
            slot.Append(Pop("chest " + std::to_string(i), c.slotStarts[i]));
            if (i > 0 && c.slotShowDelay > 0.0f)
                s.Join(slot.SetDelay(static_cast<float>(i) * c.slotShowDelay));
            else
                s.Append(slot);
        }
        s.AppendCallback([&] { panelShownAt = s.Elapsed(); });
        s.AppendInterval(0.3f);
        EXPECT_NEAR(s.Duration(), c.panelAt + 0.3f, 1e-5f);

        Run(c.panelAt + 0.5f);
        ExpectStarts();
        EXPECT_EQ(sounds, static_cast<int>(c.slotStarts.size()));
        EXPECT_GE(panelShownAt, c.panelAt - 1e-4f);
        EXPECT_LT(panelShownAt, c.panelAt + kDt);
        EXPECT_FALSE(s.IsActive());
    }
}

// Opening all chests: each chest's opening sequence is joined with the delay growing by 0.2 s
// per chest. Inside, two callbacks at 0 and an interval of 0.2 s; the main reward inserted at
// 0.2 s; a flight with 0.2 s prepended, inserted at 0.2 s too (it starts at 0.4 s).
TEST_F(SequenceTimelineTest, OpenAllChestsStartsThemAtTriangularDelays) {
    const float starts[] = {0.0f, 0.2f, 0.6f, 1.2f};
    int openCalls = 0;
    Sequence all = Tween::Sequence().SetUpdate(true);
    float delay = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float start = starts[k];
        Sequence open = Tween::Sequence();
        open.InsertCallback(0.0f, [&] { ++openCalls; });
        open.InsertCallback(0.0f, [&] { ++openCalls; });
        open.AppendInterval(0.2f);
        Sequence reward = Tween::Sequence();
        reward.Append(Pop("reward " + std::to_string(k), start + 0.2f));
        open.Insert(0.2f, reward);
        Sequence flight = Tween::Sequence();
        flight.Append(Pop("flight " + std::to_string(k), start + 0.4f, 0.3f));
        flight.PrependInterval(0.2f);
        open.Insert(0.2f, flight);
        all.Join(open.SetDelay(delay));
        delay += 0.2f;
    }
    Run(2.5f);
    ExpectStarts();
    EXPECT_EQ(openCalls, 8);
}

// The promotion window: three pops appended, two titles joined, each row's title sequence
// joined with 0.4 s prepended, the might title joined with a delay of 0.4 s, row i's values
// joined with 0.8 + 0.2 i prepended, the might value joined with a delay of 0.2 n + 1.2 s.
TEST_F(SequenceTimelineTest, PromotionWindowPlacesRowValuesAtTwoPlusAFifthPerRow) {
    for (int rows : {0, 1, 3}) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        probes.clear();
        Sequence s = Tween::Sequence().SetUpdate(true);
        s.Append(Pop("title", 0.0f)).Append(Pop("card", 0.4f)).Append(Pop("stat title", 0.8f));
        s.Join(Pop("growth title", 0.8f)).Join(Pop("increase title", 0.8f));
        for (int i = 0; i < rows; ++i) {
            Sequence pre = Tween::Sequence();
            pre.Append(Pop("row title " + std::to_string(i), 1.2f, 0.2f));
            pre.Join(Pop("row fade " + std::to_string(i), 1.2f, 0.1f));
            pre.PrependInterval(0.4f);
            s.Join(pre);
        }
        s.Join(Pop("might title", 1.2f).SetDelay(0.4f));
        for (int i = 0; i < rows; ++i) {
            const float at = 2.0f + 0.2f * static_cast<float>(i);
            Sequence values = Tween::Sequence();
            values.Append(Pop("growth " + std::to_string(i), at)).Append(Pop("increase " + std::to_string(i), at + 0.4f));
            values.PrependInterval(0.8f + 0.2f * static_cast<float>(i));
            s.Join(values);
        }
        const float mightAt = 2.4f + 0.2f * static_cast<float>(rows);
        s.Join(Pop("might value", mightAt).SetDelay(0.2f * static_cast<float>(rows) + 1.2f));
        Run(mightAt + 0.6f);
        ExpectStarts();
    }
}

// The level-up window: two pops appended, the rows' title sequences (first appended, the
// others joined), then the rows' value pops appended one after another.
TEST_F(SequenceTimelineTest, LevelUpWindowShowsRowValuesOneAfterAnother) {
    Sequence s = Tween::Sequence().SetUpdate(true);
    s.Append(Pop("reached", 0.0f)).Append(Pop("level", 0.4f));
    for (int i = 0; i < 3; ++i) {
        Sequence pre = Tween::Sequence();
        pre.Append(Pop("row title " + std::to_string(i), 0.8f, 0.2f));
        pre.Join(Pop("row fade " + std::to_string(i), 0.8f, 0.1f));
        if (i == 0)
            s.Append(pre);
        else
            s.Join(pre);
    }
    for (int i = 0; i < 3; ++i) {
        Sequence values = Tween::Sequence();
        values.Append(Pop("value " + std::to_string(i), 1.0f + 0.4f * static_cast<float>(i)));
        s.Append(values);
    }
    Sequence empty = Tween::Sequence();  // a row without a value element adds nothing
    s.Append(empty);
    EXPECT_NEAR(s.Duration(), 2.2f, 1e-5f);
    Run(2.5f);
    ExpectStarts();
}

TEST_F(SequenceTimelineTest, InsertPlacesAtATimeAndCallbacksTakeNoTime) {
    std::vector<float> calls;
    Sequence s = Tween::Sequence().SetUpdate(true);
    s.AppendCallback([&] { calls.push_back(s.Elapsed()); });
    s.Insert(0.5f, Pop("inserted", 0.5f, 0.2f));
    s.AppendCallback([&] { calls.push_back(s.Elapsed()); });
    s.Append(Pop("after", 0.7f, 0.2f));
    s.Insert(0.1f, Pop("early", 0.1f, 0.1f));
    // Prepending moves everything placed so far later by the prepended tween's length.
    s.Prepend(Pop("prepended", 0.0f, 0.3f));
    for (Probe& p : probes)
        if (p.name != "prepended") p.expected += 0.3f;
    EXPECT_NEAR(s.Duration(), 1.2f, 1e-5f);
    Run(1.4f);
    ExpectStarts();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0], 0.3f, kDt);
    EXPECT_NEAR(calls[1], 1.0f, kDt);
}

}  // namespace
