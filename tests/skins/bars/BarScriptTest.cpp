// The bar script grammar and its compiled block.
#include <gtest/gtest.h>

#include "foundation/runtime/Error.h"
#include "skins/bars/BarConnector.h"
#include "skins/bars/BarScript.h"
#include "skins/support/SkinTestSupport.h"

using namespace skintest;

namespace {

// Loads the text; "" when it loads, else the error's caption and text.
std::string Parse(const std::string& text, CBarScript* into = nullptr) {
  // Stands in when the caller passes no script of its own, so cases that want just the error text
  // need not supply one.
  CBarScript script;
  BytesStream in(text);
  try {
    (into ? *into : script).LoadFromStream(*in);
  } catch (CError* error) {
    // Caption and text are copied into a string of the test's own before DisposeError gives the
    // error up; building the message afterwards would read from a disposed object.
    const std::string message = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return message;
  }
  return "";
}

std::string FaultyLine(int number, const std::string& line) {
  return "BarScript Error: Error at line " + std::to_string(number) + " ('" + line + "') in file 'memfile://'";
}

}  // namespace

TEST(BarScript, GrammarCases) {
  const std::string head = "5,5\n1,2\n";
  const struct {
    const char* name;
    std::string text;
    std::string result;
  } cases[] = {
      {"the smallest script: fill point, point, connector, point", "5,5\n1,2\nLine\n3,4\n", ""},
      {"LINE(-30) in capitals", head + "LINE(-30)\n3,4\n", ""},
      {"line ( - 30 ) with blanks everywhere", head + "line ( - 30 )\n3,4\n", ""},
      {"Line(89) at the limit", head + "Line(89)\n3,4\n", ""},
      {"Line(90) beyond the limit", head + "Line(90)\n3,4\n", FaultyLine(3, "Line(90)")},
      {"Line(+5) with a plus sign", head + "Line(+5)\n3,4\n", FaultyLine(3, "Line(+5)")},
      {"Lines is no keyword", head + "Lines\n3,4\n", FaultyLine(3, "Lines")},
      {"Spline with trailing blanks", head + "Spline \t\n3,4\n", ""},
      {"Circle(10,-4,+)", head + "Circle(10,-4,+)\n3,4\n", ""},
      {"circle ( -10 , - 4 , - ) in any case", head + "circle ( -10 , - 4 , - )\n3,4\n", ""},
      {"Circle(10,4) without a direction", head + "Circle(10,4)\n3,4\n", FaultyLine(3, "Circle(10,4)")},
      {"a point with a minus sign", "5,5\n-1,2\nLine\n3,4\n", FaultyLine(2, "-1,2")},
      {"a point beyond 32 bits", "5,5\n99999999999,2\nLine\n3,4\n", FaultyLine(2, "99999999999,2")},
      {"a point of the largest 32-bit number", "5,5\n2147483647,2\nLine\n3,4\n", ""},
      {"a point of one more", "5,5\n2147483648,2\nLine\n3,4\n", FaultyLine(2, "2147483648,2")},
      {"an angle beyond 32 bits", head + "Line(-99999999999)\n3,4\n", FaultyLine(3, "Line(-99999999999)")},
      {"a connector where a point belongs", "5,5\nLine\n3,4\n", FaultyLine(2, "Line")},
      {"a point where a connector belongs", head + "3,4\n", FaultyLine(3, "3,4")},
      {"Spline last", head + "Line\n3,4\nSpline\n", "BarScript error: The last line must specify a point."},
      {"a fill point and one way point", "5,5\n1,2\n", "BarScript error: At least two way points and a fill point must be specified."},
      {"blank lines count, CR LF once", "\r\n5,5\r\n\r\n  \t\r\n1,2\r\nLine\r\nCircle\r\n", FaultyLine(7, "Circle")},
      {"CR alone ends lines too", "5,5\r1,2\rLine\rbad\r", FaultyLine(4, "bad")},
  };
  // EXPECT keeps the loop going after a mismatch, so one run shows every failing case by its name.
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.result) << c.name;
}

TEST(BarScript, TextOverOneMebibyteIsRefused) {
  // One byte over the limit. The error names no line, since the text is turned down as a whole.
  EXPECT_EQ(Parse(std::string(1024 * 1024 + 1, ' ')), "BarScript error: The file is not a valid bar script.");
  // The script after the blanks takes 17 bytes with its leading line feed, so the total is exactly
  // 1048576 bytes and must still load. Its last line also has no line end.
  EXPECT_EQ(Parse(std::string(1024 * 1024 - 17, ' ') + "\n5,5\n1,2\nLine\n3,4"), "") << "exactly 1 MiB";
}

TEST(BarScript, CompiledBlockRoundTripKeepsAnglesAndCircles) {
  CBarScript script;
  // One fill point, four way points and the three connectors between them, one of each kind. Parse
  // fills the script declared here, so that it can be saved afterwards.
  ASSERT_EQ(Parse("7,8\n0,0\nLine(-30)\n10,0\nSpline\n20,5\nCircle(25,-4,-)\n30,0\n", &script), "");
  CMemoryStream out;
  OpenWritable(out);
  script.SaveCompiled(out);
  const std::string block = StreamBytes(out);
  // fill point, count, four points, then the codes: line -30, spline,
  // circle "-" with its third point.
  EXPECT_EQ(block.size(), 12u + 32 + 4 + 4 + 12);
  // Offset 44 is the first connector code: 12 bytes of fill point and count, then four points of 8
  // bytes. The low half of a code is the connector type, 0 for a line, and the high half its angle
  // as a signed 16-bit number, so -30 becomes 0xFFE2.
  EXPECT_EQ(block.substr(44, 4), Bytes().U32(0xFFE20000).str()) << "-30 in the high 16 bits";
  CBarScript read;
  // Five surplus bytes follow the block and are included in the size given to LoadCompiled, which
  // must accept them.
  BytesStream in(block + "extra");
  read.LoadCompiled(*in, static_cast<DWORD>(block.size() + 5));
  ASSERT_EQ(read.GetPointCount(), 4);
  EXPECT_EQ(read.GetFillPoint().y, 8);
  EXPECT_EQ(dynamic_cast<CBarLineConnector*>(read.GetConnector(0))->GetDegrees(), -30);
  EXPECT_NE(dynamic_cast<CBarSplineConnector*>(read.GetConnector(1)), nullptr);
  // The cast yields null for another connector kind, so the assertion below it has to come before
  // the circle's members are used.
  const auto* circle = dynamic_cast<CBarCircleConnector*>(read.GetConnector(2));
  ASSERT_NE(circle, nullptr);
  // The "-" direction of the script reads back as clockwise. The two numbers before it are the
  // third point, here (25,-4), and they may be negative although way points may not.
  EXPECT_TRUE(circle->IsClockwise());
  EXPECT_EQ(circle->GetThirdPoint().y, -4);
  // The surplus is consumed as well: reading ends at the announced size and not behind the last
  // connector, so a following reader would start at the right place.
  EXPECT_EQ(in->GetPosition(), static_cast<LONGLONG>(block.size() + 5));
}

TEST(BarScript, CompiledBlockFaults) {
  // A block that is complete up to its connectors: fill point (1,1), a count of 2, and the way
  // points (0,0) and (5,0). Two points need one connector code, which each case using this adds or
  // leaves out.
  const Bytes points = Bytes().I32(1).I32(1).U32(2).I32(0).I32(0).I32(5).I32(0);
  // Each row fails. The sizes are chosen to fall just short: three announced points need 24 bytes
  // but 20 follow, a circle's point needs 8 but 4 follow, and 11 bytes cannot hold the 12 of fill
  // point and count. The line of 90 degrees has type 0 in the low half and 90 in the high half,
  // one past the largest angle that the text grammar takes.
  const struct {
    const char* name;
    std::string block;
    const char* error;
  } cases[] = {
      {"one way point", Bytes().I32(1).I32(1).U32(1).I32(0).I32(0).str(), "At least two way points"},
      {"fewer points than announced", Bytes().I32(1).I32(1).U32(3).Zeros(16).U32(0).str(), "Unexpected end of block."},
      // 8 x 0x20000001 wraps to 8 in 32 bits.
      {"a point count whose size wraps", Bytes().I32(1).I32(1).U32(0x20000001).Zeros(8).str(), "Unexpected end of block."},
      {"no connector code", points.str(), "Unexpected end of block."},
      {"connector type 3", Bytes(points).U32(3).str(), "Unknown connector type."},
      {"a line of 90 degrees", Bytes(points).U32(90u << 16).str(), "Invalid connector."},
      {"a circle without its point", Bytes(points).U32(2).U32(0).str(), "Unexpected end of block."},
      {"a block of 11 bytes", std::string(11, '\0'), "Unexpected end of block."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBarScript script;
    BytesStream in(c.block);
    EXPECT_EQ(ExpectError([&] { script.LoadCompiled(*in, static_cast<DWORD>(c.block.size())); }, c.error),
              "BarScript error");
    // A failed load must leave no points behind. In the row with connector type 3, both points
    // stand in the block before the code that fails.
    EXPECT_EQ(script.GetPointCount(), 0) << "cleared";
  }
}
