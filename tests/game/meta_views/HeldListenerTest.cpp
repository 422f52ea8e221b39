/*
 * Guards against click listeners that outlive the view they call, in two ways. The parameterised
 * test builds views whose buttons stand outside them, destroys the view and clicks the buttons.
 * The scan works on source text: it blanks comments and literals, finds the listener
 * registrations, and reports those whose arguments hold a plain `this`. It matches brackets and
 * words without parsing C++, so its own cases pin down what it accepts and refuses before it is
 * run over the directory of views.
 */
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarItemsSimpleView.h"
#include "game/meta_views/MetaCarSelectedCollection.h"
#include "game/meta_views/MetaCarSmallViews.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/meta_views/MetaCarTypeCollection.h"
#include "game/meta_views/MetaItemObtainElementView.h"
#include "game/meta_views/MetaPartItemObtainView.h"
#include "support/SourceTree.h"
#include "CarViewsTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace CarViewsTests {
namespace {

// A view whose buttons stand outside its own object (as a template may place them): made with
// its buttons, bound to `car` where it shows a car.
struct HeldCase {
    const char* name;
    // Makes the view with its buttons under `outside`; the view's own object.
    std::function<Engine::GameObject*(Engine::Component* outside, std::vector<H<Engine::Button>>& buttons)> make;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const HeldCase& heldCase, std::ostream* os) { *os << heldCase.name; }

// Lets each case end with one line whatever its view type, since the test needs only the object to
// destroy.
template <class V>
Engine::GameObject* Made(V* view) {
    return view->GetGameObject();
}

// One button under `outside`, also listed in `buttons`.
H<Engine::Button> Outside(Engine::Component* outside, std::vector<H<Engine::Button>>& buttons, const std::string& name) {
    // Listing the button here lets the test click it later without knowing which field of the view
    // it went into.
    buttons.push_back(Button(outside, name));
    return buttons.back();
}

// CarTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base.
class HeldListenerTest : public ProgressionTests::CarTest, public testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
    }
};

// The button outlives the view that listens to it; a click after the view has gone does nothing
// (the listener holds the view by handle) and reports no error.
TEST_P(HeldListenerTest, AClickAfterTheViewHasGoneDoesNothing) {
    Engine::Component* outside = Engine::RectTransform::Create("Buttons");
    std::vector<H<Engine::Button>> buttons;
    // Kept as a handle so that the test can see it turn empty once the object is destroyed.
    const Engine::Handle<Engine::GameObject> view(GetParam().make(outside, buttons));
    ASSERT_TRUE(view);
    ASSERT_FALSE(buttons.empty());
    Step();
    // The two collection cases are made without a context, so they skip this and are tested
    // unbound.
    if (auto* context = view->GetComponent<VL::MetaSystem::MetaContext>()) context->SetObject(Alpha());
    Step();
    // Destroys within the call, so the clicks below come after the view has gone without a frame
    // in between.
    Engine::Object::DestroyImmediate(view.Get());
    ASSERT_FALSE(view);
    // Read after the view has gone and compared after the clicks, so that a click which still
    // unlocked the car would show.
    const bool unlocked = Alpha()->unlocked();
    for (const auto& button : buttons) {
        ASSERT_TRUE(button) << "the button outlives the view";
        button->OnClick().Invoke();
    }
    Step();
    EXPECT_EQ(Alpha()->unlocked(), unlocked);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// Each case's name becomes part of the test's name, so it must be unique and made of letters and
// digits. A new view with listeners joins by adding a case that puts its buttons outside.
INSTANTIATE_TEST_SUITE_P(
    Views, HeldListenerTest,
    testing::Values(
        HeldCase{"CarBasic",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarBasicView>("Basic");
                     view->m_UnlockButton = Outside(outside, buttons, "Unlock");
                     return Made(view);
                 }},
        HeldCase{"CarSelection",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarSelectionView>("Selection");
                     view->m_SelectionToggleButton = Outside(outside, buttons, "Toggle");
                     return Made(view);
                 }},
        HeldCase{"CarTokens",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarTokensView>("Tokens");
                     view->m_TokenWindowButtons = {Outside(outside, buttons, "TokenWindow")};
                     view->m_UpgradeButtons = {Outside(outside, buttons, "Upgrade")};
                     return Made(view);
                 }},
        HeldCase{"CarItemsSimple",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarItemsSimpleView>("Items");
                     // Two slots, so that listeners added in a loop over the buttons are clicked
                     // for more than one index.
                     for (int i = 0; i < 2; ++i) view->m_ItemsButton.push_back(Outside(outside, buttons, "Slot" + std::to_string(i)));
                     view->m_UpgradeButton = Outside(outside, buttons, "TierUp");
                     return Made(view);
                 }},
        HeldCase{"ItemObtainElement",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaItemObtainElementView>("Obtain");
                     view->m_SelectButton = Outside(outside, buttons, "Select");
                     return Made(view);
                 }},
        HeldCase{"PartItemObtain",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaPartItemObtainView>("Craft");
                     view->m_CraftButton = Outside(outside, buttons, "Craft");
                     return Made(view);
                 }},
        HeldCase{"CarSelectedCollection",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     // Built by hand because MakeView would add a context, which this case does
                     // without.
                     auto* lineUp = Engine::RectTransform::Create("LineUp")->GetGameObject()->AddComponent<MetaCarSelectedCollection>();
                     lineUp->m_BestPickButton = Outside(outside, buttons, "BestPick");
                     return Made(lineUp);
                 }},
        HeldCase{"CarTypeCollection",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* collection = Engine::RectTransform::Create("Collection")->GetGameObject()->AddComponent<MetaCarTypeCollection>();
                     collection->m_AnySelectButton = Outside(outside, buttons, "Any");
                     collection->m_DefenderSelectButton = Outside(outside, buttons, "Defender");
                     collection->m_AttackerSelectButton = Outside(outside, buttons, "Attacker");
                     collection->m_SupportSelectButton = Outside(outside, buttons, "Support");
                     return Made(collection);
                 }}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });


// The source check behind the test above: a listener that holds its view by a raw `this` is a
// use after free once the view has gone, which only a sanitizer build sees when it runs. The
// scan reads the view sources themselves, so every build's tests refuse such a listener.
//
// The source with its comments and its string and character literals blanked (line breaks
// kept), so that neither is read as code.
std::string CodeOnly(const std::string& source) {
    // Characters are overwritten and never removed, so an index into the result is the same place
    // in the source. RawThisListeners relies on that for its line numbers and its quoted text.
    std::string code = source;
    enum class In { Code, Line, Block, String, Char } in = In::Code;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (in) {
            case In::Code:
                if (c == '/' && next == '/') in = In::Line;
                else if (c == '/' && next == '*') in = In::Block;
                else if (c == '"') in = In::String;
                else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(code[i - 1])))) in = In::Char;
                else continue;
                // Only the first character of a comment's opening is blanked here; the second
                // falls to the next state. Quotes stay in place, with just the text between them
                // blanked. A quote right after a hexadecimal digit opens no literal, so 1'000
                // stays code.
                if (in == In::Line || in == In::Block) code[i] = ' ';
                continue;
            case In::Line:
                if (c == '\n') in = In::Code;
                else code[i] = ' ';
                continue;
            case In::Block:
                if (c == '*' && next == '/') {
                    // Both closing characters go at once and the index skips the second, so the
                    // slash cannot start a new comment.
                    code[i] = code[i + 1] = ' ';
                    ++i;
                    in = In::Code;
                } else if (c != '\n') {
                    code[i] = ' ';
                }
                continue;
            case In::String:
            case In::Char:
                if (c == '\\') {
                    // An escape is blanked together with the character after it, so an escaped
                    // quote does not end the literal. A line break after the backslash is left, to
                    // keep the line count right.
                    code[i] = ' ';
                    if (i + 1 < code.size() && code[i + 1] != '\n') code[++i] = ' ';
                } else if ((in == In::String && c == '"') || (in == In::Char && c == '\'')) {
                    in = In::Code;
                } else if (c != '\n') {
                    code[i] = ' ';
                }
                continue;
        }
    }
    return code;
}

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for bytes beyond ASCII.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but white space ends here, so the search from the end below is certain to
    // find a character.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The index of the bracket that closes the one at `open`, or npos.
std::size_t Closing(const std::string& code, std::size_t open) {
    // The character at `open` must be an opening bracket. Only brackets of its own kind are
    // counted: in "(a(b)c)" the depth goes 1, 2, 1, 0 and index 6 is returned. Run it on
    // CodeOnly's result, or a bracket inside a string would upset the count.
    const char opener = code[open];
    const char closer = opener == '(' ? ')' : opener == '[' ? ']' : '}';
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (code[i] == opener) ++depth;
        else if (code[i] == closer && --depth == 0) return i;
    }
    return std::string::npos;
}

// Whether a lambda's capture list (the text between its brackets) holds the object raw: `this`
// itself, alone or as an init-capture's whole value, or a default capture that takes it when the
// body uses a member.
bool CapturesRawThis(const std::string& captures) {
    // Splits the captures at commas outside brackets, then judges each one. "self = Pair<A,
    // B>(this), step" gives two items, as the comma between A and B lies at depth 1.
    std::vector<std::string> items;
    int depth = 0;
    std::string item;
    for (const char c : captures) {
        if (c == '(' || c == '<' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == '>' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            items.push_back(Trimmed(item));
            item.clear();
        } else {
            item += c;
        }
    }
    // The last capture has no comma after it. An empty list adds one empty item, which matches
    // nothing below.
    items.push_back(Trimmed(item));
    for (const std::string& capture : items) {
        // Whole items are compared, so `&step` and `*this` pass while a lone `&` is caught.
        if (capture == "this" || capture == "=" || capture == "&") return true;
        // Only a value that is exactly `this` counts: `view = this` is raw, `self =
        // Engine::Handle<View>(this)` is not.
        if (const auto equals = capture.find('='); equals != std::string::npos && Trimmed(capture.substr(equals + 1)) == "this")
            return true;
    }
    return false;
}

// Whether the text holds a lambda that captures the object raw, or binds it with std::bind.
bool HoldsRawThis(const std::string& code) {
    // Goes on from the next character and not from the end of the lambda, so lambdas nested in
    // captures or bodies are looked at too.
    for (std::size_t open = code.find('['); open != std::string::npos; open = code.find('[', open + 1)) {
        // A subscript follows a name, a call or another subscript; a lambda's brackets do not.
        std::size_t before = open;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
        // In `m_Items[i]` a word character stands before the bracket, so it is passed over; in
        // `(b, [this]` a comma does, so it is read as a lambda.
        if (before > 0 && (IsWordChar(code[before - 1]) || code[before - 1] == ')' || code[before - 1] == ']')) continue;
        const std::size_t close = Closing(code, open);
        // An unclosed bracket ends the search, since there is no capture list to cut out.
        if (close == std::string::npos) break;
        if (CapturesRawThis(code.substr(open + 1, close - open - 1))) return true;
    }
    for (std::size_t bind = code.find("std::bind"); bind != std::string::npos; bind = code.find("std::bind", bind + 1)) {
        const std::size_t open = code.find('(', bind);
        const std::size_t close = open == std::string::npos ? open : Closing(code, open);
        if (close == std::string::npos) break;
        // The text starts with the opening parenthesis, so a match is never at index 0 and the
        // look at the character before it stays in range. The checks on both sides keep names such
        // as `thisView` from matching.
        const std::string args = code.substr(open, close - open);
        for (std::size_t at = args.find("this"); at != std::string::npos; at = args.find("this", at + 1))
            if (!IsWordChar(args[at - 1]) && (at + 4 >= args.size() || !IsWordChar(args[at + 4]))) return true;
    }
    return false;
}

// The click listener registrations of one source file that hold their view by a raw `this`, each
// as "line N: the registration": a listener added with AddListenerOnClick or to an event (an
// `On...()` or `m_On...` event's Add) that is a lambda capturing `this` (or everything) raw, a
// std::bind of `this`, or a local variable that holds such a lambda. The event's own
// Add(receiver, &Class::Method) form holds an engine object by handle and is safe.
std::vector<std::string> RawThisListeners(const std::string& source) {
    // Works in two passes. The first collects the names of locals that hold a raw lambda; the
    // second walks the words of the code, finds the registrations and tests their arguments for a
    // raw lambda, a bind or one of those names.
    const std::string code = CodeOnly(source);
    // Names are gathered for the whole file without regard to scope, so a name used for a raw
    // lambda in one function also counts in another. Holding one is no fault by itself; it must be
    // named in a registration.
    std::set<std::string> rawLocals;
    for (std::size_t equals = code.find('='); equals != std::string::npos; equals = code.find('=', equals + 1)) {
        std::size_t value = code.find_first_not_of(" \t\r\n", equals + 1);
        // Wants an assignment whose value starts with a bracket. The character before the sign
        // rules out comparisons and compound assignments such as `==` and `+=`.
        if (value == std::string::npos || code[value] != '[' || (equals > 0 && std::string("=!<>+-*/&|").find(code[equals - 1]) != std::string::npos))
            continue;
        const std::size_t close = Closing(code, value);
        if (close == std::string::npos || !CapturesRawThis(code.substr(value + 1, close - value - 1))) continue;
        // Steps back from the sign over spaces and then over the name: `const auto go = [this]`
        // yields "go".
        std::size_t end = equals;
        while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
        std::size_t begin = end;
        while (begin > 0 && IsWordChar(code[begin - 1])) --begin;
        if (begin < end) rawLocals.insert(code.substr(begin, end - begin));
    }
    // Compares whole words, so a local called `go` is not found in `going`.
    const auto namesRawLocal = [&rawLocals](const std::string& args) {
        for (std::size_t i = 0; i < args.size();) {
            if (!IsWordChar(args[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < args.size() && IsWordChar(args[end])) ++end;
            if (rawLocals.contains(args.substr(i, end - i))) return true;
            i = end;
        }
        return false;
    };
    std::vector<std::string> found;
    for (std::size_t at = 0; at < code.size(); ++at) {
        // Goes on only at the first character of a word, so the tail of a longer name is never
        // taken for `Add`.
        if (!IsWordChar(code[at]) || (at > 0 && IsWordChar(code[at - 1]))) continue;
        std::size_t end = at;
        while (end < code.size() && IsWordChar(code[end])) ++end;
        const std::string word = code.substr(at, end - at);
        std::size_t open = std::string::npos;
        if (word == "AddListenerOnClick") {
            open = code.find_first_not_of(" \t\r\n", end);
        } else if (word == "Add" && at > 0) {
            // The receiver: `On...()` or `m_On...` before the `.` or `->`.
            std::size_t before = at;
            while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
            // Steps back over the member access. An `Add` with neither form before it, such as a
            // free function, is no event registration.
            if (before >= 1 && code[before - 1] == '.') before -= 1;
            else if (before >= 2 && code.compare(before - 2, 2, "->") == 0) before -= 2;
            else continue;
            while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
            // For `OnClick()` steps back over the empty call to the end of its name. A call with
            // arguments is not accepted as an event.
            if (before >= 2 && code[before - 1] == ')') {
                std::size_t call = code.rfind('(', before - 1);
                if (call == std::string::npos || Trimmed(code.substr(call + 1, before - 2 - call)) != "") continue;
                before = call;
            }
            std::size_t name = before;
            while (name > 0 && IsWordChar(code[name - 1])) --name;
            const std::string receiver = code.substr(name, before - name);
            // rfind at position 0 tests for a prefix: `OnClick` and `m_OnSelect` pass, while
            // `list` is dropped.
            if (receiver.rfind("On", 0) != 0 && receiver.rfind("m_On", 0) != 0) continue;
            open = code.find_first_not_of(" \t\r\n", end);
        }
        // The name without a call after it, as in a declaration's mention or an address, is not a
        // registration.
        if (open == std::string::npos || code[open] != '(') continue;
        const std::size_t close = Closing(code, open);
        if (close == std::string::npos) break;
        const std::string args = code.substr(open, close - open + 1);
        if (HoldsRawThis(args) || namesRawLocal(args)) {
            // Counts the line breaks before the word, which CodeOnly kept, and adds one because
            // lines are numbered from 1.
            const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n');
            // On the first line rfind gives npos, and adding one wraps to 0, the start of the
            // text. The quote comes from the untouched source, so literals can be read, and covers
            // just the line where the registration begins.
            const std::size_t lineStart = source.rfind('\n', at) + 1;
            found.push_back("line " + std::to_string(line) + ": " + Trimmed(source.substr(lineStart, source.find('\n', at) - lineStart)));
        }
        // Moves past the name only and not past the arguments, so a registration inside another's
        // lambda is examined as well.
        at = end;
    }
    return found;
}

TEST(RawThisListenerScan, FindsTheListenersThatHoldTheirViewRawAndOnlyThem) {
    struct Case {
        const char* name;
        const char* source;
        bool found;
    };
    // The cases that must be found come first, then near misses: held listeners, handle captures,
    // comments, strings and an `Add` on something that is no event. A change to the scan should
    // bring a case of each kind.
    const Case cases[] = {
        {"a lambda capturing this", "Helpers::AddListenerOnClick(m_CraftButton, [this] { OnCraftClick(); });", true},
        {"this among other captures, over lines",
         "button->OnClick().Add([self,\n    this] {\n  Go();\n});", true},
        {"a copy default capture", "button->OnClick().Add([=] { Go(); });", true},
        {"a reference default capture", "Helpers::AddListenerOnClick(b, [&, step] { Go(step); });", true},
        {"an init-capture of this", "element->OnSelect().Add([view = this] { view->Go(); });", true},
        {"a bound this", "Helpers::AddListenerOnClick(b, std::bind(&View::Go, this));", true},
        {"a member event of the view", "m_OnSelect.Add([this] { Go(); });", true},
        {"a local holding such a lambda", "const auto go = [this] { Go(); };\nHelpers::AddListenerOnClick(b, go);", true},
        {"a held listener", "Helpers::AddListenerOnClick(m_CraftButton, HeldListener(this, &View::OnCraftClick));", false},
        {"a held listener with a lambda", "AddListenerOnClick(m_Items[i], HeldListener(this, [i](View& v) { v.OnClick(i); }));", false},
        {"the event's member form", "button->OnClick().Add(this, &View::OnClick);", false},
        {"a handle capture", "AddListenerOnClick(b, [self = Engine::Handle<View>(this)] { if (auto* v = self.Get()) v->Go(); });", false},
        {"captures of handles", "element->OnSelect().Add([self, step] { Go(); });", false},
        {"a raw this outside a listener", "const auto resolve = [this](const std::string& key) { return ResolveKey(key); };", false},
        {"a commented listener", "// Helpers::AddListenerOnClick(b, [this] { Go(); });\n/* OnClick().Add([this] {}); */", false},
        {"a listener in a string", "Log(\"OnClick().Add([this] { Go(); })\");", false},
        {"another object's Add", "list.Add([this] { Go(); });", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!RawThisListeners(c.source).empty(), c.found) << ::testing::PrintToString(RawThisListeners(c.source));
    }
    // The break after the first line makes this check the line number, and the quoted text must
    // come back without its indentation.
    const std::vector<std::string> lines = RawThisListeners("void V::A() {\n  Helpers::AddListenerOnClick(b, [this] { Go(); });\n}\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"line 2: Helpers::AddListenerOnClick(b, [this] { Go(); });"}));
}

// Every click listener the meta views add holds its view by handle.
TEST(RawThisListenerScan, NoMetaViewListenerHoldsItsViewRaw) {
    const std::filesystem::path views = TestSupport::SourceTree() / "game" / "meta_views";
    ASSERT_TRUE(std::filesystem::is_directory(views)) << views;
    int files = 0;
    std::string faults;
    // Reads the files directly in the directory; the iterator does not go into subdirectories.
    for (const auto& entry : std::filesystem::directory_iterator(views)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        ++files;
        // Faults are gathered over the whole directory, so one failure lists each listener to
        // change.
        for (const std::string& line : RawThisListeners(text.str())) faults += "\n  " + entry.path().filename().string() + " " + line;
    }
    // A scan that read nothing would find no faults and pass, so a minimum number of files is
    // demanded too.
    EXPECT_GT(files, 40) << "the views were read";
    EXPECT_TRUE(faults.empty()) << "listeners holding their view by a raw this:" << faults;
}

}  // namespace
}  // namespace CarViewsTests
