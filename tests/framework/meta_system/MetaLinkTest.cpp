/*
 * Tests links, each an object with a list of named values that Set, Inc or Dec applies to the
 * object's properties. The table test runs one pair per row on a fresh car, for arithmetic, limits
 * and error messages. The next test uses objects from Make and the fixture's hub, so that
 * listeners and the hub's saveNeeded flag show the change step running. The others cover a
 * destroyed object, the rules for pair names and typed reads, copies, and ordering between links.
 */
#include <limits>

#include "TestMetaClasses.h"

namespace MetaTests {
namespace {

using ::testing::ElementsAre;

class MetaLinkTest : public MetaTest {};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST_F(MetaLinkTest, IncDecSetTable) {
    struct Case {
        const char* property;
        MetaValue current;
        MetaActionType action;
        MetaValue linked;
        MetaValue expected;     // the property's value afterwards
        const char* error;      // the message, or null when it succeeds
    };
    using A = MetaActionType;
    // Integer results stop at the type's limits instead of wrapping: kMax - 5 plus 10 would pass
    // kMax by 5 and gives kMax, and -10 minus kMax would fall 9 below kMin and gives kMin. Inc on
    // a bool succeeds but keeps the current value, while Dec on a bool is an error. In the rows
    // with an error, expected equals current, since a refused action must leave the property as it
    // was. The float operands are exact in binary, so comparing for equality is sound.
    const Case cases[] = {
        {"carLevel", 10, A::Inc, 5, 15, nullptr},
        {"carLevel", 10, A::Dec, 3, 7, nullptr},
        {"carLevel", 10, A::Dec, 30, -20, nullptr},
        {"carLevel", 10, A::Set, 42, 42, nullptr},
        {"carLevel", kMax - 5, A::Inc, 10, kMax, nullptr},
        {"carLevel", kMax, A::Inc, kMax, kMax, nullptr},
        {"carLevel", kMin + 1, A::Dec, 5, kMin, nullptr},
        {"carLevel", -10, A::Dec, kMax, kMin, nullptr},
        {"speed", 1.5f, A::Inc, 2.25f, 3.75f, nullptr},
        {"speed", 1.5f, A::Dec, 0.5f, 1.0f, nullptr},
        {"speed", 1.5f, A::Set, 8.0f, 8.0f, nullptr},
        {"unlocked", false, A::Inc, true, false, nullptr},
        {"unlocked", true, A::Inc, false, true, nullptr},
        {"unlocked", false, A::Set, true, true, nullptr},
        {"playerName", "a", A::Set, "b", "b", nullptr},
        {"carLevel", 10, A::Inc, 5.0f, 10, "Cannot add 'System.Int32' to 'System.Single'"},
        {"carLevel", 10, A::Dec, 1.0f, 10, "Cannot sub 'System.Int32' from 'System.Single'"},
        {"speed", 1.5f, A::Inc, 5, 1.5f, "Cannot add 'System.Single' to 'System.Int32'"},
        {"unlocked", true, A::Dec, true, true, "Cannot sub 'System.Boolean' from 'System.Boolean'"},
        {"playerName", "a", A::Inc, "b", "a", "Cannot add 'System.String' to 'System.String'"},
        {"playerName", "a", A::Dec, "b", "a", "Cannot sub 'System.String' from 'System.String'"},
        {"mode", MetaValue(MetaEnumValue{&DescribeEnum(TestMode{}), 1}), A::Inc,
         MetaValue(MetaEnumValue{&DescribeEnum(TestMode{}), 1}), MetaValue(MetaEnumValue{&DescribeEnum(TestMode{}), 1}),
         "Cannot add 'MetaTests.TestMode' to 'MetaTests.TestMode'"},
        {"carLevel", 10, A::Set, 2.5f, 10, "Object of type 'System.Single' cannot be converted to type 'System.Int32'."},
    };
    for (const Case& c : cases) {
        // A new car for every row keeps the result of one case out of the next.
        TestCar car;
        car.SetName("CarA");
        car.SetProperty(c.property, c.current);
        // The pair's name differs from the property's only in case.
        std::string shouted = c.property;
        // The inner cast is needed because std::toupper is undefined for a negative char value.
        for (char& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const MetaLink link(&car, shouted, c.linked);
        const std::string trace = std::string(c.property) + " " + c.current.ToText() + " op" +
                                  std::to_string(static_cast<int>(c.action)) + " " + c.linked.ToText();
        if (c.error) {
            try {
                link.Invoke(c.action);
                ADD_FAILURE() << trace << " succeeded";
            } catch (const MetaError& e) {
                EXPECT_STREQ(e.what(), c.error) << trace;
            }
        } else {
            EXPECT_NO_THROW(link.Invoke(c.action)) << trace;
        }
        // Checked after both branches, so a row that throws also proves that its property was not
        // half changed.
        EXPECT_EQ(car.GetPropertyValue(c.property), c.expected) << trace;
    }
}

TEST_F(MetaLinkTest, PairsApplyInOrderThroughTheChangeStep) {
    TestResource& gold = Make<TestResource>("Gold");
    gold.SetCount(10);
    // SetCount above is itself a change and may have raised the flag; without this reset the check
    // on saveNeeded below would prove nothing about the link.
    hub.saveNeeded = false;
    std::vector<std::string> seen;
    // The listener is keyed "count" while the link's pair is spelled "Count". The listener must
    // still be called, and with the property's own spelling.
    hub.listeners.AddObjectPropertyListener(gold, "count", MetaAction([&](MetaObject& o, const std::string& p) {
                                                seen.push_back(p + "=" + o.GetPropertyValue(p).ToText());
                                            }));
    MetaLink reward(&gold, "Count", 50);
    reward.Invoke(MetaActionType::Inc);
    EXPECT_EQ(gold.count(), 60);
    EXPECT_THAT(seen, ElementsAre("count=60"));
    EXPECT_TRUE(hub.saveNeeded);

    // Set ignores a name the object lacks and goes on with the other pairs.
    TestCar& car = Make<TestCar>("CarA");
    MetaLink set(&car, "nothing", 1);
    set.Add("carLevel", 4);
    set.Invoke(MetaActionType::Set);
    EXPECT_EQ(car.carLevel(), 4);

    // Inc of a name the object lacks, or of an empty value, is an error; pairs before it stay.
    MetaLink broken(&car, "carLevel", 1);
    broken.Add("favourite", 1);
    broken.Add("speed", 1.0f);
    EXPECT_THROW(broken.Invoke(MetaActionType::Inc), MetaError);
    // The level was 4, so 5 shows that the first pair was applied and not rolled back. The speed
    // of 0 shows that the pair after the failing one was not reached.
    EXPECT_EQ(car.carLevel(), 5);
    EXPECT_EQ(car.speed(), 0.0f);
    EXPECT_THROW(MetaLink(&car, "nothing", 1).Invoke(MetaActionType::Dec), MetaError);
}

TEST_F(MetaLinkTest, ALinkWhoseObjectIsGoneFailsWithoutTouchingMemory) {
    auto gold = std::make_unique<TestResource>();
    const MetaLink link(gold.get(), "count", 5);
    // The link does not keep its object alive. Once the object is destroyed the link reports null,
    // and Invoke throws instead of writing to it.
    gold.reset();
    EXPECT_EQ(link.GetMetaObject(), nullptr);
    EXPECT_THROW(link.Invoke(MetaActionType::Inc), MetaError);
    EXPECT_NO_THROW(MetaLink(nullptr).Invoke(MetaActionType::Set)) << "no pairs, nothing to apply";
}

TEST_F(MetaLinkTest, PairsByNameIgnoringCase) {
    TestResource& gold = Make<TestResource>("Gold");
    MetaLink link(&gold, "count", 5);
    link.Add("label", "x");
    try {
        // Names are compared without case, so COUNT collides with count. The message quotes the
        // spelling passed in, and the count of 2 below shows that the refused pair was not stored.
        link.Add("COUNT", 6);
        ADD_FAILURE();
    } catch (const MetaError& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: COUNT");
    }
    EXPECT_EQ(link.Count(), 2);
    EXPECT_TRUE(link.Contains("Count"));
    // The first pair's value is still 5, not the refused 6. A missing name reads as a default T,
    // but a stored value of another type throws: an int is not converted to float.
    EXPECT_EQ(link.Get<int32_t>("COUNT"), 5);
    EXPECT_EQ(link.Get<int32_t>("missing"), 0);
    EXPECT_EQ(link.Get<std::string>("missing"), "");
    EXPECT_THROW(link.Get<float>("count"), MetaError);
    link.Add("none", MetaValue());
    EXPECT_EQ(link.Get<std::string>("none"), "") << "an empty value reads as an empty reference type";
    EXPECT_EQ(link.Get<std::optional<int32_t>>("none"), std::nullopt);
    EXPECT_THROW(link.Get<int32_t>("none"), MetaError) << "but not as a number";

    std::vector<std::string> order;
    // Iteration follows the order of adding and gives the names as they were first spelled.
    for (const auto& [name, value] : link) order.push_back(name);
    EXPECT_THAT(order, ElementsAre("count", "label", "none"));
    link.Remove("LABEL");
    // Removing a name that is not there does nothing, so three pairs less "label" leave two.
    link.Remove("absent");
    EXPECT_EQ(link.Count(), 2);

    MetaLink copy(link);
    copy.Add("extra", 1);
    EXPECT_EQ(link.Count(), 2) << "a copy has its own pairs";
    EXPECT_EQ(copy.GetMetaObject(), &gold);
}

TEST_F(MetaLinkTest, CompareByObjectNameThenPairCount) {
    TestResource& gems = Make<TestResource>("Gems");
    TestResource& gold = Make<TestResource>("Gold");
    MetaLink two(&gold, "count", 1);
    two.Add("spent", 1);
    const MetaLink one(&gold, "count", 1);
    const MetaLink other(&gems, "count", 1);
    EXPECT_EQ(one.CompareTo(two), -1);
    EXPECT_EQ(two.CompareTo(one), 1);
    // Both links have the object Gold and one pair, so they compare equal although the pair names
    // and values differ.
    EXPECT_EQ(one.CompareTo(MetaLink(&gold, "spent", 9)), 0);
    EXPECT_EQ(other.CompareTo(two), -1) << "Gems before Gold, whatever the counts";
    // A link wrapped in a MetaValue compares like the link itself; a value holding anything else
    // throws, as the last block shows.
    EXPECT_EQ(two.CompareTo(MetaValue(other)), 1);
    EXPECT_EQ(MetaLink(nullptr).CompareTo(one), -1);
    try {
        one.CompareTo(MetaValue(&gold));
        ADD_FAILURE();
    } catch (const MetaError& e) {
        EXPECT_STREQ(e.what(), "Argument is not MetaLink");
    }
}

}  // namespace
}  // namespace MetaTests
