// "SCROLLBAR": the requests its arrows, track and thumb send the parent
// (line, page, thumb tracking and position, then the end), a position kept
// within the range, and the SB_CTL calls.
#include <string>
#include <vector>

#include "ControlsFixture.h"

namespace {

class ScrollBar : public ControlsTest {
 protected:
  // Requests heard from the bars, as "V LINEDOWN" or "H THUMBTRACK 40".
  static std::vector<std::string> Requests() {
    const char* names[] = {"LINEUP", "LINEDOWN", "PAGEUP", "PAGEDOWN", "THUMBPOSITION", "THUMBTRACK",
                           "TOP",    "BOTTOM",   "ENDSCROLL"};
    std::vector<std::string> texts;
    for (const Heard& h : heard) {
      if (h.message != WM_VSCROLL && h.message != WM_HSCROLL) continue;
      std::string text = std::string(h.message == WM_VSCROLL ? "V " : "H ") + (h.code < 9 ? names[h.code] : "?");
      if (h.code == SB_THUMBTRACK || h.code == SB_THUMBPOSITION) {
        text += ' ';
        text += std::to_string(h.item);
      }
      texts.push_back(text);
    }
    return texts;
  }
  void Drag(HWND bar, POINT from, POINT to) {
    ClientToScreen(bar, &from);
    ClientToScreen(bar, &to);
    // Each step is taken before the next comes, as from a hand: the bar
    // holds the mouse once it has taken the press.
    ASSERT_TRUE(TwlTestMouseButton(VK_LBUTTON, TRUE, from.x, from.y));
    Pump();
    ASSERT_TRUE(TwlTestMouseMove(to.x, to.y));
    Pump();
    ASSERT_TRUE(TwlTestMouseButton(VK_LBUTTON, FALSE, to.x, to.y));
    Pump();
  }
};

TEST_F(ScrollBar, ArrowsTrackAndThumbAskTheParentAndTheBarStaysWhereItIs) {
  // 16 x 216: arrows of 16 at both ends, a track of 184, a thumb of 46.
  HWND bar = Make(WC_SCROLLBARA, "sb", SBS_VERT, 10, 10, 16, 216, 60);
  ASSERT_TRUE(SetScrollRange(bar, SB_CTL, 0, 100, TRUE));
  Pump();
  heard.clear();
  ClickAt(bar, 8, 4);
  ClickAt(bar, 8, 210);
  ClickAt(bar, 8, 150);  // below the thumb
  EXPECT_EQ(Requests(), (std::vector<std::string>{"V LINEUP", "V ENDSCROLL", "V LINEDOWN", "V ENDSCROLL",
                                                  "V PAGEDOWN", "V ENDSCROLL"}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the parent moves the bar, not the click";

  SetScrollPos(bar, SB_CTL, 50, TRUE);
  heard.clear();
  ClickAt(bar, 8, 30);  // above the thumb, which now stands in the middle
  EXPECT_EQ(Requests(), (std::vector<std::string>{"V PAGEUP", "V ENDSCROLL"}));

  // The thumb (at 16 + 69) dragged past the end of the track.
  heard.clear();
  Drag(bar, POINT{8, 90}, POINT{8, 230});
  EXPECT_EQ(Requests(), (std::vector<std::string>{"V THUMBTRACK 100", "V THUMBPOSITION 100", "V ENDSCROLL"}));

  // A horizontal bar asks with WM_HSCROLL.
  HWND across = Make(WC_SCROLLBARA, "sb", SBS_HORZ, 40, 10, 200, 16, 61);
  SetScrollRange(across, SB_CTL, 0, 10, TRUE);
  heard.clear();
  ClickAt(across, 195, 8);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"H LINEDOWN", "H ENDSCROLL"})) << "right is down";
}

TEST_F(ScrollBar, ThePositionStaysWithinTheRangeAndOnlyTheControlItselfIsABar) {
  HWND bar = Make(WC_SCROLLBARA, "sb", SBS_VERT, 10, 10, 16, 100, 60);
  SetScrollRange(bar, SB_CTL, 0, 40, FALSE);
  const struct {
    int asked;
    int kept;
  } cases[] = {{20, 20}, {-5, 0}, {41, 40}, {40, 40}};
  for (const auto& c : cases) {
    SetScrollPos(bar, SB_CTL, c.asked, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept) << c.asked;
  }
  // A smaller range pulls the position in.
  SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
  int minimum = -1, maximum = -1;
  ASSERT_TRUE(GetScrollRange(bar, SB_CTL, &minimum, &maximum));
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 10);
  // Windows carry no bars of their own here.
  EXPECT_FALSE(SetScrollRange(host, SB_VERT, 0, 10, TRUE));
  EXPECT_EQ(SetScrollPos(host, SB_VERT, 3, TRUE), 0);
  EXPECT_FALSE(SetScrollRange(bar, SB_VERT, 0, 10, TRUE));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYVSCROLL), 16);
}

}  // namespace
