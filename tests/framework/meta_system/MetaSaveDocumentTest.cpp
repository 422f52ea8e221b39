/*
 * Checks that a model survives being written as an XML document and read back, and pins down how
 * reading treats text that disagrees with the model. The usual path is to fill the model, write
 * it, clear it, read the text and compare. The order matters: the text must be taken while the
 * model is filled, and the model must be cleared or overwritten before reading, or a read that did
 * nothing would look like a success. The fixture supplies the model objects, the text of the last
 * failure in `error` and the captured warnings in `log`.
 */
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include "SaveModel.h"

namespace SaveTests {
namespace {



// Opened in binary so that line ends reach the byte comparison untranslated. A file that cannot be
// opened gives an empty string and no error, so the caller has to check for that.
std::string ReadGolden(const std::string& name) {
    std::ifstream in(GoldenPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MetaSaveDocumentTest : public SaveModelTest {};

TEST_F(MetaSaveDocumentTest, DocumentMatchesTheGoldenFileByteForByte) {
    FillModel();
    const std::string written = WriteDocument();
    const std::string golden = ReadGolden("save_document.xml");
    // Stopping here keeps an absent or blank golden file apart from a real mismatch, which would
    // print the whole written document.
    ASSERT_FALSE(golden.empty()) << "missing golden file " << GoldenPath("save_document.xml");
    EXPECT_EQ(written, golden) << "written document:\n" << written;
}

}  // namespace
}  // namespace SaveTests

namespace SaveTests {
namespace {

TEST_F(MetaSaveDocumentTest, WrittenDocumentReadsBackIntoEveryPersistedField) {
    FillModel();
    const std::string written = WriteDocument();
    ClearModel();
    // Proves that clearing really changed the model. Without this, a read that restored nothing
    // could still pass the comparison below.
    ASSERT_NE(WriteDocument(), written);

    EXPECT_TRUE(ReadDocument(written)) << error;
    // Writing the restored model again and comparing the texts covers whatever the writer puts
    // out, without naming each field here.
    EXPECT_EQ(WriteDocument(), written);
    // Spot checks of what the text comparison cannot show: identities and dropped fractions.
    EXPECT_EQ(fight->m_Team[0].Get(), carA);
    EXPECT_FALSE(fight->m_Team[1]);
    // Asserted rather than expected, because the checks below index both rewards.
    ASSERT_EQ(fight->m_Rewards.size(), 2u);
    EXPECT_EQ(fight->m_Rewards[0].GetMetaObject(), xp);
    EXPECT_EQ(fight->m_Rewards[0].Get<int32_t>("count"), 50);
    EXPECT_EQ(fight->m_Rewards[1].GetMetaObject(), carB);
    EXPECT_EQ(fight->m_Rewards[1].Get<std::string>("label"), "Fast & \"red\"");
    EXPECT_EQ(fight->m_Rewards[1].Get<float>("bonus"), 1.5f);
    EXPECT_EQ(carA->_installedItems.size(), 6u);
    EXPECT_EQ(carA->_installedItems[0].Get(), partA);
    EXPECT_EQ(player->_playerName, "");
    EXPECT_FALSE(clock->_installTime.has_value());
    // The date is dereferenced next, so the test has to end here if there is none.
    ASSERT_TRUE(key->_lastKeyTime.has_value());
    EXPECT_EQ(*key->_lastKeyTime, Date(2024, 1, 31, 13, 5, 9));
}

TEST_F(MetaSaveDocumentTest, RestoredRewardsCanBeApplied) {
    FillModel();
    const std::string written = WriteDocument();
    ClearModel();
    ASSERT_TRUE(ReadDocument(written)) << error;
    // The restored link carries a count of 50, so ending at 60 shows that it acts on the live xp
    // object and adds to the 10 already there instead of overwriting them.
    fight->m_Rewards[0].Invoke(MetaActionType::Inc);
    EXPECT_EQ(xp->_count, 60);
}

TEST_F(MetaSaveDocumentTest, TextsWithMarkupAndWhiteSpaceReadBackExactly) {
    // These are the texts an XML round trip tends to alter: content that already looks like an
    // entity, a value of nothing but a space, spaces at the ends, and a carriage return, which an
    // XML parser turns into a line feed unless it was written as a character reference. The last
    // two hold UTF-8 sequences of two and four bytes and the control character 0x7F.
    const std::vector<std::string> names = {"<b>&amp;\"'</b>", " ", "  two  spaces ", "tab\there\nand line", "cr\r\nlf",
                                   "caf\xC3\xA9", "\xF0\x9F\x9A\x97 \x7F"};
    for (const std::string& name : names) {
        FillModel();
        player->_playerName = name;
        const std::string written = WriteDocument();
        // Overwritten so that the name checked below can only have come from the document.
        player->_playerName = "other";
        ASSERT_TRUE(ReadDocument(written)) << error;
        EXPECT_EQ(player->_playerName, name);
    }
    // None of the names above holds a character that has to be replaced, so even the unusual ones
    // must pass silently.
    EXPECT_TRUE(log.Warnings().empty());
}

// An object's id is its name as an attribute value: names of every length with markup and
// quotes in them are escaped, and the object is found again by them.
TEST_F(MetaSaveDocumentTest, ObjectNamesWithMarkupAreEscapedAndFoundAgain) {
    // Pairs of a name and the form expected in the attribute. Tab and line feed must become
    // character references, because a parser normalizes the raw characters to spaces inside an
    // attribute value, and the id would then no longer equal the object's name.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Car \"Red\" & <Fast>", "Car &quot;Red&quot; &amp; &lt;Fast&gt;"},
        {"&", "&amp;"},
        {"Eight<Ch", "Eight&lt;Ch"},
        {"long name of sixteen+ bytes\"", "long name of sixteen+ bytes&quot;"},
        {"tab\tand\nline", "tab&#x9;and&#xA;line"},
    };
    for (const auto& [name, escaped] : names) {
        // The cars made in earlier rounds are still in the model, so each look-up by name also has
        // to pick the right one among them.
        SaveCar& car = Make<SaveCar>(name);
        car._carLevel = 17;
        const std::string written = WriteDocument();
        EXPECT_THAT(written, ::testing::HasSubstr("<object id=\"" + escaped + "\">")) << name;
        // Set away from 17 so that the check below passes only if the document's entry was matched
        // to this car.
        car._carLevel = 1;
        ASSERT_TRUE(ReadDocument(written)) << error;
        EXPECT_EQ(car._carLevel, 17) << name;
    }
}

TEST_F(MetaSaveDocumentTest, CharactersXmlCannotHoldAreSavedAsReplacementsWithAWarning) {
    FillModel();
    // The explicit length of 15 keeps the embedded NUL; without it the string would end after the
    // 9 characters before it. The count is 4 + 1 for the bell, 4 + 1 for the NUL, 4 + 1 for 0xC3,
    // which opens a two-byte UTF-8 sequence that never gets its second byte.
    player->_playerName = std::string("bell\x07 nul\0 cut\xC3", 15);
    const std::string written = WriteDocument();
    EXPECT_THAT(written, ::testing::HasSubstr("<value>bell\xEF\xBF\xBD nul\xEF\xBF\xBD cut\xEF\xBF\xBD</value>"));
    // XML 1.0 forbids these control characters even as character references, so escaping them
    // would only produce a document that other parsers reject.
    EXPECT_THAT(written, ::testing::Not(::testing::HasSubstr("&#x")));
    // Three characters are replaced, but the field is reported once.
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Meta: the field '_playerName' of 'Player' holds characters an XML "
                                                       "file cannot hold; each is saved as U+FFFD"});
    // A second, independent parser confirms that the output is well formed, not merely readable by
    // the code that goes with the writer.
    pugi::xml_document strict;
    EXPECT_TRUE(strict.load_string(written.c_str()));
    player->_playerName = "other";
    ASSERT_TRUE(ReadDocument(written)) << error;
    // The replacement is lossy: reading gives back the U+FFFD characters, not the original bytes.
    EXPECT_EQ(player->_playerName, "bell\xEF\xBF\xBD nul\xEF\xBF\xBD cut\xEF\xBF\xBD");
}

// Each case edits the written document of the filled model and checks what reading it does.
TEST_F(MetaSaveDocumentTest, ReadingToleratesWhatTheFileCannotAgreeWith) {
    // Changes the first match only. When `from` is not found, the check fails but the text is
    // returned unedited, so a change in the writer's layout shows up as a failure instead of a
    // case that quietly tests nothing.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // These fragments repeat the writer's indentation and line breaks exactly. The value 5 is part
    // of this one, so it matches CarA's level and not CarB's, which is -7.
    const std::string carLevelA = "<field id=\"_carLevel\">\n      <value>5</value>";
    const std::string slotsA =
        "<field id=\"_installedItems\">\n      <value>PartA</value>\n      <null />\n      <null />\n      <null />\n"
        "      <null />\n      <null />\n    </field>";
    const std::string state = "<value>Running</value>";
    // Runs on into the start of KeyA so that it can only match the last field of the object
    // written just before KeyA, and not some other mention of CarB.
    const std::string avatar = "<value>CarB</value>\n    </field>\n  </object>\n  <object id=\"KeyA\">";
    // `edit` turns the written document into the one to read, and `check` looks at the model
    // afterwards. Both may use the fixture's members and the fragments above, which they capture
    // by reference.
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> edit;
        std::function<void()> check;
    };
    // The checks tell three outcomes apart by value. For CarA's level, 5 means read from the file
    // and 1 means left at its default; for the chest seed the two are -12345 and 0. Several cases
    // also check a neighbouring field, to show that a failure stays within its own field. In the
    // case of slots read long, the file gives nine entries, seven nulls and two parts, and six
    // remain.
    const Case cases[] = {
        {"object id that names nothing is skipped with its content",
         [&](const std::string& d) { return replace(d, "<object id=\"CarA\">", "<object id=\"Nobody\">"); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); }},
        {"field id of no persisted field is ignored; the next field is read",
         [&](const std::string& d) { return replace(d, "<field id=\"_starLevel\">\n      <value>3", "<field id=\"label\">\n      <value>3"); },
         [&] { EXPECT_EQ(carA->_starLevel, 0); EXPECT_EQ(carA->label, ""); EXPECT_EQ(carA->_carLevel, 5); }},
        {"field ids match with case",
         [&](const std::string& d) { return replace(d, carLevelA, "<field id=\"_CarLevel\">\n      <value>5</value>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); }},
        {"unreadable number keeps the field; the others are read",
         [&](const std::string& d) { return replace(d, carLevelA, "<field id=\"_carLevel\">\n      <value>5x</value>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); EXPECT_TRUE(carA->_unlocked); }},
        {"a field of another type in the file keeps its default",
         [&](const std::string& d) { return replace(d, carLevelA, "<field id=\"_carLevel\">\n      <value>True</value>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); }},
        {"enumeration name that is no member keeps the field",
         [&](const std::string& d) { return replace(d, state, "<value>Paused</value>"); },
         [&] { EXPECT_EQ(fight->m_State, FightState::Empty); EXPECT_EQ(fight->m_ChestSeed, -12345); }},
        {"enumeration number that is no member keeps the field",
         [&](const std::string& d) { return replace(d, state, "<value>9</value>"); },
         [&] { EXPECT_EQ(fight->m_State, FightState::Empty); }},
        {"enumeration number of a member is read",
         [&](const std::string& d) { return replace(d, state, "<value>2</value>"); },
         [&] { EXPECT_EQ(fight->m_State, FightState::Win); }},
        {"enumeration names match with case",
         [&](const std::string& d) { return replace(d, state, "<value>running</value>"); },
         [&] { EXPECT_EQ(fight->m_State, FightState::Empty); }},
        {"reference to an object of another class becomes empty",
         [&](const std::string& d) { return replace(d, avatar, "<value>PartA</value>\n    </field>\n  </object>\n  <object id=\"KeyA\">"); },
         [&] { EXPECT_FALSE(player->_avatar); EXPECT_EQ(player->_level, 4); }},
        {"reference to a missing object becomes empty",
         [&](const std::string& d) { return replace(d, avatar, "<value>Gone</value>\n    </field>\n  </object>\n  <object id=\"KeyA\">"); },
         [&] { EXPECT_FALSE(player->_avatar); }},
        {"fixed slots read short are filled with empty slots",
         [&](const std::string& d) { return replace(d, slotsA, "<field id=\"_installedItems\"><value>PartB</value><value>PartA</value></field>"); },
         [&] {
             // The count must hold before the slots are indexed.
             ASSERT_EQ(carA->_installedItems.size(), 6u);
             // The file names PartB first, the reverse of the usual order, so this also shows that
             // entries keep their places.
             EXPECT_EQ(carA->_installedItems[0].Get(), partB);
             EXPECT_EQ(carA->_installedItems[1].Get(), partA);
             for (std::size_t i = 2; i < 6; ++i) EXPECT_FALSE(carA->_installedItems[i]);
         }},
        {"fixed slots read long are cut to their count",
         [&](const std::string& d) { return replace(d, slotsA, "<field id=\"_installedItems\">" + std::string(8 * 8, ' ') + "<null /><null /><null /><null /><null /><null /><null /><value>PartB</value><value>PartA</value></field>"); },
         [&] { EXPECT_EQ(carA->_installedItems.size(), 6u); }},
        {"fixed slots written as null get their count of empty slots",
         [&](const std::string& d) { return replace(d, slotsA, "<null id=\"_installedItems\" />"); },
         [&] { EXPECT_EQ(carA->_installedItems.size(), 6u); }},
        {"arrays without a count take the length the file gives",
         [&](const std::string& d) { return replace(d, "<field id=\"m_ChestShuffle\" />", "<field id=\"m_ChestShuffle\"><value>3</value><value>1</value><value>2</value></field>"); },
         [&] { EXPECT_EQ(fight->m_ChestShuffle, (std::vector<int32_t>{3, 1, 2})); }},
        {"a value element of another name fails the field",
         [&](const std::string& d) { return replace(d, state, "<number>1</number>"); },
         [&] { EXPECT_EQ(fight->m_State, FightState::Empty); EXPECT_TRUE(fight->m_CanExit); }},
        {"a null where a number, a flag or an enumeration belongs fails",
         [&](const std::string& d) {
             // The innermost call runs first. Each replacement swaps a whole field, closing tag
             // included, for a single null element, so the document stays well formed after all
             // three.
             return replace(replace(replace(d, carLevelA + "\n    </field>", "<null id=\"_carLevel\" />"),
                                    "<field id=\"_unlocked\">\n      <value>True</value>\n    </field>",
                                    "<null id=\"_unlocked\" />"),
                            "<field id=\"m_State\">\n      " + state + "\n    </field>", "<null id=\"m_State\" />");
         },
         [&] {
             EXPECT_EQ(carA->_carLevel, 1);
             EXPECT_FALSE(carA->_unlocked);
             EXPECT_EQ(fight->m_State, FightState::Empty);
             // A field that was not edited is still read, although others in the same object
             // failed.
             EXPECT_EQ(carA->_starLevel, 3);
         }},
        {"a null where a value may be empty is read as empty",
         [&](const std::string& d) { return replace(d, "<field id=\"_lastKeyTime\">\n      <value>01/31/2024 13:05:09</value>\n    </field>", "<null id=\"_lastKeyTime\" />"); },
         [&] { EXPECT_FALSE(key->_lastKeyTime); EXPECT_EQ(key->_limit, 5); }},
        {"a field without a value fails",
         [&](const std::string& d) { return replace(d, carLevelA + "\n    </field>", "<field id=\"_carLevel\" />"); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); }},
        {"later entries of a single value are ignored",
         [&](const std::string& d) { return replace(d, carLevelA, carLevelA + "<value>8</value>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 5); }},
        {"a link to a missing object fails the reward list",
         [&](const std::string& d) { return replace(d, "\"object\":\"XpSmall\"", "\"object\":\"Gone\""); },
         [&] { EXPECT_TRUE(fight->m_Rewards.empty()); EXPECT_EQ(fight->m_ChestSeed, -12345); }},
        {"a link text that is not one fails the reward list",
         [&](const std::string& d) { return replace(d, "{\"object\":\"XpSmall\"", "VL.MetaSystem.MetaLink{"); },
         [&] { EXPECT_TRUE(fight->m_Rewards.empty()); }},
        {"a component id that names nothing is skipped",
         [&](const std::string& d) { return replace(d, "<component id=\"SaveFight\">", "<component id=\"MetaFight\">"); },
         [&] { EXPECT_EQ(fight->m_ChestSeed, 0); EXPECT_EQ(clock->_cheatOffset, TimeSpan::FromSeconds(750)); }},
        {"an element of another name at depth 1 is skipped",
         [&](const std::string& d) { return replace(replace(d, "<object id=\"CarA\">", "<thing id=\"CarA\">"), "</object>", "</thing>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); EXPECT_EQ(carB->_carLevel, -7); }},
        {"a root of another name is read all the same",
         [&](const std::string& d) { return replace(replace(d, "<meta>", "<save>"), "</meta>", "</save>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 5); }},
        {"a field missing from the file keeps its default",
         [&](const std::string& d) { return replace(d, carLevelA + "\n    </field>", ""); },
         [&] { EXPECT_EQ(carA->_carLevel, 1); EXPECT_TRUE(carA->_unlocked); }},
        {"comments, processing instructions and a declaration are passed over",
         [&](const std::string& d) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- saved -->" + replace(d, carLevelA, "<?pi x?><field id=\"_carLevel\"><!-- five --><value>5</value>"); },
         [&] { EXPECT_EQ(carA->_carLevel, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled anew for each case, because the previous one left the model partly restored and
        // the fragments match only the document of a full model.
        FillModel();
        const std::string edited = c.edit(WriteDocument());
        ClearModel();
        // Reading must report success in every one of these cases: a field, object or component
        // that cannot be used is passed over and does not fail the document.
        EXPECT_TRUE(ReadDocument(edited)) << error;
        c.check();
    }
}

TEST_F(MetaSaveDocumentTest, LookUpsThatFollowTheLoadOrderFindWhatFindObjectFinds) {
    // A second object of a name already taken, last in load order: look-ups find the first.
    Make<SavePart>("PartA");
    // The first sequence walks the objects in load order and then asks for PartA again from the
    // end. The others jump ahead, go back, repeat a name, and ask for names that are absent, empty
    // or differ in case.
    const std::vector<std::vector<std::string>> sequences = {
        {"CarA", "CarB", "PartA", "PartB", "XpSmall", "Player", "KeyA", "WaveA", "PartA"},
        {"WaveA", "CarA", "CarA", "KeyA", "CarB", "PartA"},
        {"XpSmall", "Nobody", "Player", "", "partA", "CarA", "WaveA", "WaveA"},
    };
    for (const std::vector<std::string>& names : sequences) {
        // One cursor serves a whole sequence, so each look-up starts from where the earlier ones
        // led. The result must not depend on it.
        std::size_t cursor = 0;
        for (const std::string& name : names) {
            MetaObject* const found = objects.FindNextObject(name, cursor);
            EXPECT_EQ(found, objects.FindObject(name)) << name;
            // The condition covers both names, since || binds tighter than ?:. For the empty name
            // the expected id is empty too, whether or not an object was found.
            EXPECT_EQ(found ? found->metaID() : std::string(), name == "Nobody" || name == "partA" ? "" : name);
        }
    }
    // The first sequence names eight different objects, so position 8, counted from zero, is that
    // of the PartA added last. Even a cursor placed right on it must yield the first one.
    std::size_t atTheSecond = 8;
    EXPECT_EQ(objects.FindNextObject("PartA", atTheSecond), partA);
    // Objects that stand in the file out of load order are read all the same.
    FillModel();
    std::string document = WriteDocument();
    // The pattern starts at the line break before the element, so the block can be moved together
    // with its own line break and indentation.
    const std::size_t atCarA = document.find("\n  <object id=\"CarA\">");
    const std::size_t atCarB = document.find("\n  <object id=\"CarB\">");
    // Starting one character further on avoids finding CarB's own element again.
    const std::size_t afterCarB = document.find("\n  <object", atCarB + 1);
    ASSERT_LT(atCarA, atCarB);
    const std::string carBBlock = document.substr(atCarB, afterCarB - atCarB);
    // Erasing the later block first leaves the offset of CarA valid. Inserting first would shift
    // CarB's block, and the erase would then hit the wrong text.
    document.erase(atCarB, afterCarB - atCarB);
    document.insert(atCarA, carBBlock);
    ClearModel();
    EXPECT_TRUE(ReadDocument(document)) << error;
    EXPECT_EQ(carA->_carLevel, 5);
    EXPECT_EQ(carB->_carLevel, -7);
}

TEST_F(MetaSaveDocumentTest, TruncatedDocumentRestoresWhatPrecedesTheCut) {
    FillModel();
    const std::string written = WriteDocument();
    // The 9 characters kept are "<value>" (7) and "-7" (2), so the text ends with the number
    // complete but its element still open.
    const std::size_t cut = written.find("<value>-7</value>") + 9;  // inside CarB's level
    ClearModel();

    // Failure here does not mean that nothing was applied: what was read before the cut stays in
    // the model, so a caller has to expect a partly restored state.
    EXPECT_FALSE(ReadDocument(written.substr(0, cut)));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fight->m_ChestSeed, -12345);
    EXPECT_EQ(carA->_carLevel, 5);
    EXPECT_EQ(carB->_starLevel, 0);  // before the cut
    // The digits were all there, but a value whose element was never closed is not taken.
    EXPECT_EQ(carB->_carLevel, 1);   // cut
    EXPECT_EQ(partA->_count, 0);     // after the cut
    EXPECT_EQ(key->_limit, 0);
}

TEST_F(MetaSaveDocumentTest, HostileDocumentsAreRefusedWithoutEffect) {
    FillModel();
    const std::string written = WriteDocument();
    // Drops the first line, so that a case can put its own prologue and root tag in front of the
    // real content.
    const std::string body = written.substr(written.find('\n'));
    // Covers an entity declaration, an external document type, a reference to an undeclared
    // entity, a run of NUL bytes, no text at all, and text without markup.
    const std::string cases[] = {
        "<!DOCTYPE meta [<!ENTITY big \"aaaaaaaa\">]>\n<meta>" + body,
        "<!DOCTYPE meta SYSTEM \"file:///etc/passwd\">\n<meta>" + body,
        "<meta>&ext;" + body,
        std::string(300, '\0'),
        "",
        "not xml at all",
    };
    for (const std::string& document : cases) {
        ClearModel();
        EXPECT_FALSE(ReadDocument(document)) << document.substr(0, 60);
        EXPECT_FALSE(error.empty());
        // The first three documents still contain CarA's level of 5, so the default of 1 shows
        // that they were refused before any field was applied.
        EXPECT_EQ(carA->_carLevel, 1);
    }
}

}  // namespace
}  // namespace SaveTests
