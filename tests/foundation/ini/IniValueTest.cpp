// The value rules of the typed ini items, as one table: what each item
// accepts and stores, and what it refuses with which text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/IniItems.h"
#include "foundation/runtime/Localizer.h"

namespace {

// Each value picks an item class and target variable in MakeItem, the printed form in Stored, and
// the expected text and key in RefusalText and RefusalKey. A new kind needs a case in all four
// switches.
enum class Kind { Boolean, Color, Expansion, Transition, Signed, Unsigned, Margins, Percentage, Point, String, Version };

// The readers' variables, each starting from a value no row stores.
struct Targets {
  // A bool has no spare value: the row that stores false leaves this as it was, so its acceptance
  // shows only in Parse's result and the found flag.
  bool boolean = false;
  // The top byte is set here, while the stored colours in the table have 00 there, so an untouched
  // variable cannot pass for a parsed one.
  COLORREF color = 0xDEADBEEF;
  DWORD expansion = 77;
  // The delay of 77 reappears in the row "fade, 8", which expects "1,8,77": a value without a
  // delay must leave this number alone. Changing it means changing that row.
  IniFrameTransition transition{9, 9, 77};
  INT integer = 777;
  RECT margins{-7, -7, -7, -7};
  double percentage = -7.5;
  POINT point{-7, -7};
  CStr text = "unchanged";
  // Stored prints this as 57005.48879, the two 16-bit halves in decimal.
  DWORD version = 0xDEADBEEF;
};

// The item writes through the addresses given here when Parse runs, so t and found must outlive
// it. Signed and Unsigned share one class and one target, and only the last argument tells them
// apart.
std::unique_ptr<CIniItem> MakeItem(Kind kind, Targets& t, bool* found) {
  switch (kind) {
    case Kind::Boolean: return std::make_unique<CIniBooleanItem>("Item", &t.boolean, found);
    case Kind::Color: return std::make_unique<CIniColorItem>("Item", &t.color, found);
    case Kind::Expansion: return std::make_unique<CIniExpansionTypeItem>("Item", &t.expansion, found);
    case Kind::Transition: return std::make_unique<CIniFrameTransitionItem>("Item", &t.transition, found);
    case Kind::Signed: return std::make_unique<CIniIntegerItem>("Item", &t.integer, found, true);
    case Kind::Unsigned: return std::make_unique<CIniIntegerItem>("Item", &t.integer, found, false);
    case Kind::Margins: return std::make_unique<CIniMarginsItem>("Item", &t.margins, found);
    case Kind::Percentage: return std::make_unique<CIniPercentageItem>("Item", &t.percentage, found);
    case Kind::Point: return std::make_unique<CIniPointItem>("Item", &t.point, found);
    case Kind::String: return std::make_unique<CIniStringItem>("Item", &t.text, found);
    case Kind::Version: return std::make_unique<CIniVersionItem>("Item", &t.version, found);
  }
  // Reached only by a value that is no enumerator. The table test dereferences the result
  // unchecked, so a kind without a case ends in a null pointer there.
  return nullptr;
}

// The target of the kind, as text.
std::string Stored(Kind kind, const Targets& t) {
  // Starts uninitialised, so a case must either fill it or return by itself before the final
  // return. The longest list, four 32-bit integers with signs and commas, takes 47 characters.
  char text[128];
  switch (kind) {
    case Kind::Boolean: return t.boolean ? "true" : "false";
    // Padding to eight digits shows the unused top byte too: FF8000 must come out as 000080FF,
    // with nothing left over from the starting value.
    case Kind::Color: std::snprintf(text, sizeof text, "%08X", t.color); break;
    case Kind::Expansion: std::snprintf(text, sizeof text, "%u", t.expansion); break;
    case Kind::Transition:
      std::snprintf(text, sizeof text, "%u,%u,%u", t.transition.type, t.transition.frameCount, t.transition.delay);
      break;
    case Kind::Signed:
    case Kind::Unsigned: std::snprintf(text, sizeof text, "%d", t.integer); break;
    case Kind::Margins:
      std::snprintf(text, sizeof text, "%d,%d,%d,%d", t.margins.left, t.margins.top, t.margins.right, t.margins.bottom);
      break;
    // Seventeen significant digits tell any two different doubles apart, so the before and after
    // texts differ even for a tiny change. They also show rounding (0.1 prints as
    // 0.10000000000000001), which is why accepted percentages are compared as numbers instead.
    case Kind::Percentage: std::snprintf(text, sizeof text, "%.17g", t.percentage); break;
    case Kind::Point: std::snprintf(text, sizeof text, "%d,%d", t.point.x, t.point.y); break;
    case Kind::String: return t.text.c_str();
    // The major part sits in the high 16 bits and the minor part in the low 16, so 2.50 is
    // 0x00020032. The minor part is printed without padding, hence "0.0" for zero.
    case Kind::Version: std::snprintf(text, sizeof text, "%u.%u", t.version >> 16, t.version & 0xFFFF); break;
  }
  return text;
}

// The default text expected for a refused value, matched character for character. It serves three
// times: against the error from Parse, against the default handed to the text provider, and as
// part of the label in failure messages.
const char* RefusalText(Kind kind) {
  switch (kind) {
    case Kind::Boolean: return "value must be either 'true' or 'false'";
    case Kind::Color: return "value must be a color of the form rrggbb with each digit in the range 0-F";
    case Kind::Expansion: return "value must be either 'stretch' or 'tile'";
    // The line break at the end belongs to the text and takes part in the comparison.
    case Kind::Transition: return "value must be of the form 'TYPE,FRAMECOUNT' with FRAMECOUNT>=0\n";
    case Kind::Signed: return "value must be an integer";
    case Kind::Unsigned: return "value must be a non negative integer";
    case Kind::Margins: return "value describes margins and must be of the form l,t,r,b";
    case Kind::Percentage: return "value must be of the form 'x.y %', where x.y is a real number.";
    case Kind::Point: return "value must be coordinates of the form x,y";
    // No row refuses a string, so this is only ever used in the label.
    case Kind::String: return "";
    case Kind::Version: return "value must be of the form: X.Y (where X and Y are non-negative integers)";
  }
  return "";
}

// The localisation key each refusal text is fetched by; stored texts of
// translations depend on these exact keys, misspelt ones included.
const char* RefusalKey(Kind kind) {
  switch (kind) {
    case Kind::Boolean: return "CIniBooleanItem.ParseError";
    // The comma belongs to the key. Replacing it with a dot makes the comparison with the recorded
    // key fail.
    case Kind::Color: return "CIniColorItem,ParseError";
    case Kind::Expansion: return "CIniExpansionTypeItem.ParseError";
    case Kind::Transition: return "CIniFrameTransitionItem.ParseError";
    // One item class has two keys, chosen by the signed flag it was built with.
    case Kind::Signed: return "CIniIntegerItem.ParseError.Signed";
    case Kind::Unsigned: return "CIniIntegerItem.ParseError.Unsigned";
    case Kind::Margins: return "CIniMarginsItem.ParseError";
    case Kind::Percentage: return "CIniPercentageItem.ParseError";
    case Kind::Point: return "CIniPointItem.ParseError";
    case Kind::String: return "";
    case Kind::Version: return "CIniVersionItem.ParseError";
  }
  return "";
}

// A null pointer rather than an empty string, because "" is a legitimate stored value: the empty
// String row is accepted and expects exactly that.
constexpr const char* kRefused = nullptr;
// Rows must name this constant and not repeat its words, as the test recognises it by address when
// it picks the expected key.
constexpr const char* kVersionTooBig = "no part of a version number may be bigger than 65536";
constexpr const char* kVersionTooBigKey = "CIniVersionItem.NumberTooBig";

// Notes the key and default text of every text asked for; answers none,
// so the defaults are used.
class RecordingTexts : public CTextProvider {
 public:
  // The localizer is shared by the whole process and holds one provider at a time, so only one of
  // these objects should be alive at once.
  RecordingTexts() { GetLocalizer().SetProvider(this); }
  // Takes the provider out again, or the shared localizer would go on calling a destroyed object
  // in later tests.
  ~RecordingTexts() override { GetLocalizer().SetProvider(nullptr); }
  const char* Lookup(const char* key, const char* defaultText) override {
    // Both texts are copied into strings, so a record does not depend on how long the caller's
    // pointers live.
    asked.emplace_back(key, defaultText);
    return nullptr;
  }
  std::vector<std::pair<std::string, std::string>> asked;
};

// An aggregate whose last member has a default, so rows name an error only when it differs from
// the text of their kind.
struct ValueCase {
  Kind kind;
  const char* value;
  const char* stored;             // kRefused: the item refuses the value
  const char* error = nullptr;    // a refusal text other than the kind's
};

// Some rows guard against one particular slip. 4294967308 is 2^32 + 12 and would be stored as 12
// if it wrapped. "-0.5 %" must keep its sign although its whole part is zero. In versions the
// minor part is cut or filled to two digits: 2.123 gives 12, while 1.05 and 1.5 both give 50,
// since the leading zero does not count. An oversized major part gets its own error text, but the
// oversized minor part of 1.99999999999 gets the ordinary one.
const ValueCase kCases[] = {
    // Booleans: the two words in any case, blanks around.
    {Kind::Boolean, "true", "true"},
    {Kind::Boolean, " \tFaLsE\t ", "false"},
    {Kind::Boolean, "TRUE", "true"},
    {Kind::Boolean, "yes", kRefused},
    {Kind::Boolean, "1", kRefused},
    {Kind::Boolean, "truex", kRefused},
    {Kind::Boolean, "true false", kRefused},
    // Colours: rrggbb read as a number, kept with red in the low byte.
    {Kind::Color, "FF8000", "000080FF"},
    {Kind::Color, " 0a0B0c ", "000C0B0A"},
    {Kind::Color, "#FF8000", kRefused},
    {Kind::Color, "FF800", kRefused},
    {Kind::Color, "FF80000", kRefused},
    {Kind::Color, "GG0000", kRefused},
    {Kind::Color, "FF 8000", kRefused},
    // Expansion types.
    {Kind::Expansion, "tile", "1"},
    {Kind::Expansion, " STRETCH ", "0"},
    {Kind::Expansion, "tiles", kRefused},
    {Kind::Expansion, "", kRefused},
    // Frame transitions: the delay is kept when the value gives none.
    {Kind::Transition, "fade, 8", "1,8,77"},
    {Kind::Transition, " FADE ,12 , 40 ", "1,12,40"},
    {Kind::Transition, "Fade,1,0", "1,1,0"},
    {Kind::Transition, "fade,0", kRefused},
    {Kind::Transition, "fade", kRefused},
    {Kind::Transition, "slide,8", kRefused},
    {Kind::Transition, "fa de,8", kRefused},
    {Kind::Transition, "fade,-1", kRefused},
    {Kind::Transition, "fade,8,", kRefused},
    {Kind::Transition, "fade,8,3,4", kRefused},
    {Kind::Transition, "fade,,8", kRefused},
    // Integers: a minus sign, blanks after it allowed, only when signed;
    // numbers beyond 32 bits are refused, not wrapped.
    {Kind::Signed, "  12  ", "12"},
    {Kind::Signed, "-12", "-12"},
    {Kind::Signed, "- 12", "-12"},
    {Kind::Signed, "-2147483648", "-2147483648"},
    {Kind::Signed, "2147483647", "2147483647"},
    {Kind::Signed, "2147483648", kRefused},
    {Kind::Signed, "4294967308", kRefused},
    {Kind::Signed, "+12", kRefused},
    {Kind::Signed, "1 2", kRefused},
    {Kind::Signed, "12a", kRefused},
    {Kind::Signed, "-", kRefused},
    {Kind::Unsigned, "0", "0"},
    {Kind::Unsigned, "-1", kRefused},
    {Kind::Unsigned, "0x10", kRefused},
    // Margins: four unsigned integers, blanks around each.
    {Kind::Margins, "1, 2,3 ,4", "1,2,3,4"},
    {Kind::Margins, "1,2,3", kRefused},
    {Kind::Margins, "1,2,3,4,5", kRefused},
    {Kind::Margins, "1,-2,3,4", kRefused},
    {Kind::Margins, "1;2;3;4", kRefused},
    // Percentages: x % or x.y %, stored as a fraction; the sign belongs to
    // the whole number.
    {Kind::Percentage, "12.5 %", "0.125"},
    {Kind::Percentage, "-0.5 %", "-0.005"},
    {Kind::Percentage, "1.05 %", "0.0105"},
    {Kind::Percentage, "50%", "0.5"},
    {Kind::Percentage, "- 3 %  ", "-0.03"},
    {Kind::Percentage, "100.000 %", "1"},
    {Kind::Percentage, "50", kRefused},
    {Kind::Percentage, "12.5", kRefused},
    {Kind::Percentage, "12. %", kRefused},
    {Kind::Percentage, ".5 %", kRefused},
    {Kind::Percentage, "12. 5 %", kRefused},
    {Kind::Percentage, "+5 %", kRefused},
    {Kind::Percentage, "5 % x", kRefused},
    // Points: two signed integers.
    {Kind::Point, "3,-4", "3,-4"},
    {Kind::Point, " -3 , 4 ", "-3,4"},
    {Kind::Point, "3", kRefused},
    {Kind::Point, "3,4,5", kRefused},
    // Strings: anything, white space trimmed.
    {Kind::String, "  hello world \t", "hello world"},
    {Kind::String, "", ""},
    // Versions: the minor part brought to two digits.
    {Kind::Version, "2.5", "2.50"},
    {Kind::Version, "2.50", "2.50"},
    {Kind::Version, "2.123", "2.12"},
    {Kind::Version, "1.05", "1.50"},
    {Kind::Version, "1.5", "1.50"},
    {Kind::Version, "1.99999", "1.99"},
    {Kind::Version, " 3 . 7 ", "3.70"},
    {Kind::Version, "0.0", "0.0"},
    {Kind::Version, "65535.1", "65535.10"},
    {Kind::Version, "65536.0", kRefused, kVersionTooBig},
    {Kind::Version, "99999999999.0", kRefused, kVersionTooBig},
    {Kind::Version, "2", kRefused},
    {Kind::Version, "2.", kRefused},
    {Kind::Version, "2.x", kRefused},
    {Kind::Version, "-1.0", kRefused},
    {Kind::Version, "2.5.1", kRefused},
    {Kind::Version, "1.99999999999", kRefused},
};

// Each row gets fresh targets, a fresh flag and a fresh item, so no row can pass on what an
// earlier one stored. A refusal must leave the variable and the flag alone and produce one text;
// an acceptance must set both.
TEST(IniValues, EachItemStoresWhatItAcceptsAndRefusesTheRestWithItsText) {
  RecordingTexts texts;
  for (const ValueCase& c : kCases) {
    // The recorder lives through the whole loop, so it is emptied here to hold only what this row
    // asks for.
    texts.asked.clear();
    const std::string name = std::string("'") + c.value + "' for " + RefusalText(c.kind);
    Targets targets;
    // Taken before Parse, to prove later that a refused value was not partly stored, for instance
    // the first numbers of "1,2,3,4,5".
    const std::string before = Stored(c.kind, targets);
    bool found = false;
    std::unique_ptr<CIniItem> item = MakeItem(c.kind, targets, &found);
    CStr error;
    const bool accepted = item->Parse(c.value, error);
    // Compares pointers, not characters: only the null marker means refusal.
    if (c.stored == kRefused) {
      EXPECT_FALSE(accepted) << name << " stored " << Stored(c.kind, targets);
      EXPECT_STREQ(error, c.error ? c.error : RefusalText(c.kind)) << name;
      const std::pair<std::string, std::string> asked{c.error == kVersionTooBig ? kVersionTooBigKey : RefusalKey(c.kind),
                                                      c.error ? c.error : RefusalText(c.kind)};
      // The whole list is compared, so asking twice, or for another text along the way, fails as
      // well.
      EXPECT_EQ(texts.asked, (std::vector<std::pair<std::string, std::string>>{asked}))
          << name << ": the text is fetched by its key with its default";
      EXPECT_EQ(Stored(c.kind, targets), before) << name << ": a refused value changed the variable";
      EXPECT_FALSE(found) << name;
      continue;
    }
    EXPECT_TRUE(accepted) << name << ": " << error.c_str();
    EXPECT_TRUE(found) << name;
    // The fraction comes from a calculation, so it may differ from the literal in the last bits.
    // EXPECT_DOUBLE_EQ allows 4 units in the last place.
    if (c.kind == Kind::Percentage)
      EXPECT_DOUBLE_EQ(targets.percentage, std::strtod(c.stored, nullptr)) << name;
    else
      EXPECT_EQ(Stored(c.kind, targets), c.stored) << name;
  }
}

// The found pointer may be null: the value is still stored and Parse still reports success.
TEST(IniValues, ItemsWithoutAFoundFlagParseAlike) {
  INT value = 0;
  CIniIntegerItem item("Width", &value, nullptr, true);
  CStr error;
  EXPECT_TRUE(item.Parse("-5", error));
  EXPECT_EQ(value, -5);
}

}  // namespace
