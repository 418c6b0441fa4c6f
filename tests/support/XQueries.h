// The test's own connection to its desktop's X server, answering the
// questions the desktop tests would otherwise ask through the X tools
// (xdotool search, xwininfo, xprop, import): which windows show, where,
// with which states and pixels. The tests poll these many times a second;
// a question here costs a round trip, not a shell and a tool each time.
// Window ids are decimal, as xdotool prints them, so that they still go
// into the X tools' command lines (input, activation) unchanged.
// One thread at a time; every answer is empty when the server is gone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace qttest {

// Whether a search lists only windows on show (mapped and viewable).
enum class Shown { kAny, kOnlyVisible };

class XQueries {
 public:
  XQueries() = default;
  ~XQueries();
  XQueries(const XQueries&) = delete;
  XQueries& operator=(const XQueries&) = delete;

  // Connects to $DISPLAY when not connected yet; false when it cannot.
  bool Connect();
  void Disconnect();

  // The windows named exactly `name` (_NET_WM_NAME, else WM_NAME), each
  // level of the tree before the next, as xdotool search lists them.
  std::vector<std::string> Named(const std::string& name, Shown shown = Shown::kAny);
  // The windows whose name starts with `start`.
  std::vector<std::string> NamedFrom(const std::string& start);
  // The windows whose WM_CLASS instance or class holds `part`.
  std::vector<std::string> OfClass(const std::string& part, Shown shown = Shown::kAny);
  // The first visible window named exactly `name`; "" when none shows.
  std::string VisibleNamed(const std::string& name);
  // "X,Y WxH": the window's place on the screen (its border's corner, as
  // xwininfo's absolute upper-left) and size; "" when it is gone.
  std::string Geometry(const std::string& id);
  // "IsUnMapped", "IsUnviewable" or "IsViewable"; "" when it is gone.
  std::string MapState(const std::string& id);
  // The ICCCM state the window manager gave it: "Withdrawn", "Normal",
  // "Iconic", or "" when it has none.
  std::string WmState(const std::string& id);
  // The names in an ATOM list property such as _NET_WM_STATE.
  std::vector<std::string> AtomNames(const std::string& id, const std::string& property);
  bool HasAtom(const std::string& id, const std::string& property, const std::string& atom);
  // The window it is transient for ("" for none).
  std::string TransientFor(const std::string& id);
  // Whether the root window holds the property (a window manager's check
  // window, for one).
  bool RootHas(const std::string& property);
  // Maps a window of the test's own: its id, "" when it could not. Once the
  // window manager has given it a WM_STATE it manages what maps.
  std::string MapProbe();
  // Asks the window to be mapped (again).
  void Map(const std::string& id);
  void Destroy(const std::string& id);
  // The window manager's client windows, bottom first.
  std::vector<std::string> ClientStacking();
  // The override-redirect windows on show (popup menus and their like).
  std::vector<std::string> Popups();
  // The _NET_WM_PID of the client window that has the keyboard focus (the
  // focused window or its nearest ancestor the window manager manages, as
  // xdotool getwindowfocus finds it); 0 when none says.
  long FocusedClientPid();
  // "#RRGGBB" and a line break, as ImageMagick's txt: output gives it to
  // grep, of the pixel at x, y of the window (the screen for "root"); ""
  // when it cannot be read (the window unmapped, the point outside).
  std::string Pixel(const std::string& id, int x, int y);
  // Every pixel of the window, 0xRRGGBB row by row, as `import -window`
  // takes it; empty when it cannot be read.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
  };
  Picture Image(const std::string& id);

 private:
  unsigned Atom(const std::string& name);
  unsigned WindowOf(const std::string& id) const;
  struct Search;
  std::vector<std::string> Find(const Search& search);
  unsigned ManagedAncestor(unsigned window);
  // The pixels of the window's area, or none.
  Picture Read(unsigned window, int x, int y, int width, int height);

  xcb_connection_t* connection_ = nullptr;
  unsigned root_ = 0;
  std::map<std::string, unsigned> atoms_;
};

}  // namespace qttest
