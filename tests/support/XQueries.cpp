/*
 * Answers questions about the windows of an X server over one xcb connection, opened by the first
 * query that needs it. A query turns its id text into a window number with WindowOf(), sends its
 * request and takes the reply through Answer(), where a failed request becomes null and then an
 * empty text, an empty list or 0. Find() walks the window tree for the searches by name and class,
 * and Read() fetches the pixels for Pixel() and Image(). Atom numbers are remembered for as long
 * as the connection lasts.
 */
#include "support/XQueries.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qttest {

namespace {

// xcb allocates replies with malloc, so they have to go back through free and not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, FreeReply>;

// A reply, or null (the error, if any, freed) when the request failed.
template <typename Reply, typename Cookie, typename Fetch>
Owned<Reply> Answer(xcb_connection_t* connection, Cookie cookie, Fetch fetch) {
  xcb_generic_error_t* error = nullptr;
  // Waits until the server has answered this cookie. Requests sent earlier together are already
  // under way, which is why callers may collect cookies first and come here afterwards.
  Owned<Reply> reply(fetch(connection, cookie, &error));
  std::free(error);
  return reply;
}

// Atom() gives 0 for a name the server does not know; no window can have that property, so nothing
// is asked. The length is counted in units of four bytes: 16384 x 4 = 65536.
Owned<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  if (!property) return nullptr;
  // 64 KiB of a property is more than any name or list a test reads.
  auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384);
  return Answer<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
}

// A property the window lacks comes back with format 0, so it reads as an empty text just like one
// that holds no bytes.
std::string PropertyText(xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<size_t>(xcb_get_property_value_length(reply)));
}

// The length xcb reports is in bytes, so 12 bytes make three words. They are copied out because
// callers pass a temporary reply, which is freed at the end of their expression.
std::vector<uint32_t> PropertyWords(xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32) return {};
  const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply));
  return std::vector<uint32_t>(words, words + xcb_get_property_value_length(reply) / 4);
}

// One level only, in the server's stacking order with the lowest window first. A window that has
// gone has no children.
std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  auto tree = Answer<xcb_query_tree_reply_t>(connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

Owned<xcb_get_window_attributes_reply_t> Attributes(xcb_connection_t* connection, xcb_window_t window) {
  return Answer<xcb_get_window_attributes_reply_t>(connection, xcb_get_window_attributes(connection, window),
                                                   xcb_get_window_attributes_reply);
}

// The result points into the setup data that belongs to the connection, so it must not be used
// after Disconnect().
const xcb_visualtype_t* FindVisual(xcb_connection_t* connection, xcb_visualid_t id) {
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens))
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
        if (visuals.data->visual_id == id) return visuals.data;
  return nullptr;
}

// The storage size of a pixel can differ from its depth: depth 24 is commonly kept in 32 bits. The
// answer is 0 when the server lists no format for the depth.
int BitsPerPixel(xcb_connection_t* connection, uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  return 0;
}

// One channel of a pixel as eight bits, whatever the width of its mask.
unsigned Channel(uint32_t pixel, uint32_t mask) {
  // Without a set bit the loop below would never find an end.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For the mask 0xF800 the shift is 11 and the maximum 31, so a channel value of 16 becomes 16 *
  // 255 / 31 = 131, and 31 becomes 255.
  const uint32_t maximum = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / maximum);
}

std::string Decimal(xcb_window_t window) { return std::to_string(window); }

}  // namespace

// What Find() looks for. The conditions are joined by "and", and one left empty or false is not
// checked at all.
struct XQueries::Search {
  std::string name;          // the whole name, or its start with `nameStart`
  bool nameStart;
  std::string nameOfClass;   // part of the WM_CLASS, when not empty
  bool onlyVisible;
};

XQueries::~XQueries() { Disconnect(); }

// The members are set only at the end, so a failed attempt leaves the object unconnected and the
// next query tries again.
bool XQueries::Connect() {
  if (connection_) return true;
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, and that too has to be released with
  // xcb_disconnect.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen the display name selects: number 0 takes no step, number 1 takes one.
  // Running out of screens counts as a failed connection.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    xcb_disconnect(connection);
    return false;
  }
  connection_ = connection;
  root_ = screens.data->root;
  return true;
}

void XQueries::Disconnect() {
  if (connection_) xcb_disconnect(connection_);
  connection_ = nullptr;
  root_ = 0;
  // Atom numbers belong to the server that gave them out, and a later connection may reach another
  // one.
  atoms_.clear();
}

// Base 0 accepts both notations, so "26" and "0x1a" name the same window. A text that does not
// begin with a number gives 0, which is no window. "root" is known only after Connect(), so
// callers connect first.
unsigned XQueries::WindowOf(const std::string& id) const {
  if (id == "root") return root_;
  char* end = nullptr;
  const unsigned long window = std::strtoul(id.c_str(), &end, 0);
  if (end == id.c_str() || window > UINT32_MAX) return 0;
  return static_cast<unsigned>(window);
}

unsigned XQueries::Atom(const std::string& name) {
  if (!Connect()) return 0;
  auto found = atoms_.find(name);
  if (found != atoms_.end()) return found->second;
  // The 1 asks for existing atoms only, so a query never adds a name to the server.
  auto cookie = xcb_intern_atom(connection_, 1, static_cast<uint16_t>(name.size()), name.data());
  auto reply = Answer<xcb_intern_atom_reply_t>(connection_, cookie, xcb_intern_atom_reply);
  const unsigned atom = reply ? reply->atom : 0;
  // An atom the server does not know yet is not cached: it may come.
  if (atom) atoms_[name] = atom;
  return atom;
}

namespace {

// The requests a search asks of one window, all sent before any answer is
// read, so that a walk over the tree costs a round trip a level.
struct WindowAsked {
  // Only the cookies for conditions the search has are filled in; Find() must read them back under
  // the same conditions it sent them.
  xcb_get_window_attributes_cookie_t attributes{};
  xcb_get_property_cookie_t classes{}, netName{}, name{};
};

// The name a window manager shows: _NET_WM_NAME, else WM_NAME.
std::string NameOf(Owned<xcb_get_property_reply_t> netName, Owned<xcb_get_property_reply_t> name) {
  // A _NET_WM_NAME that is present but empty does not count, and WM_NAME is taken instead.
  if (netName && netName->value_len) return PropertyText(netName.get());
  return PropertyText(name.get());
}

}  // namespace

// Goes through the tree level by level from the root, which is not tested itself. Windows nearer
// the root therefore come first in the result. Windows may vanish during the walk: their requests
// fail, and they count as having no children, no name and no class, and as not visible.
std::vector<std::string> XQueries::Find(const Search& search) {
  std::vector<std::string> found;
  if (!Connect()) return found;
  // An empty start still counts as a search by name, though every name begins with it; an empty
  // whole name switches the name condition off.
  const bool byName = !search.name.empty() || search.nameStart;
  // Looked up before the batches, because it may wait for a reply of its own. If the server does
  // not know the atom, the requests made with 0 fail and the windows are judged by WM_NAME.
  const xcb_atom_t netName = byName ? Atom("_NET_WM_NAME") : 0;
  std::vector<xcb_window_t> level{root_};
  while (!level.empty()) {
    std::vector<xcb_query_tree_cookie_t> trees;
    for (xcb_window_t parent : level) trees.push_back(xcb_query_tree(connection_, parent));
    std::vector<xcb_window_t> children;
    for (xcb_query_tree_cookie_t tree : trees) {
      auto reply = Answer<xcb_query_tree_reply_t>(connection_, tree, xcb_query_tree_reply);
      if (!reply) continue;
      const xcb_window_t* listed = xcb_query_tree_children(reply.get());
      children.insert(children.end(), listed, listed + xcb_query_tree_children_length(reply.get()));
    }
    std::vector<WindowAsked> asked(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
      const xcb_window_t window = children[i];
      if (search.onlyVisible) asked[i].attributes = xcb_get_window_attributes(connection_, window);
      if (!search.nameOfClass.empty())
        asked[i].classes = xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
      if (byName) {
        asked[i].netName = xcb_get_property(connection_, 0, window, netName, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        asked[i].name = xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
      }
    }
    // Every reply is taken, matching or not, so that none is left behind.
    for (size_t i = 0; i < children.size(); ++i) {
      bool matches = true;
      if (search.onlyVisible) {
        auto attributes =
            Answer<xcb_get_window_attributes_reply_t>(connection_, asked[i].attributes, xcb_get_window_attributes_reply);
        // Viewable means that the window and all its ancestors are mapped; it may still be covered
        // by others.
        matches = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      }
      if (!search.nameOfClass.empty()) {
        auto classes = Answer<xcb_get_property_reply_t>(connection_, asked[i].classes, xcb_get_property_reply);
        // WM_CLASS holds two texts, each ended by a zero byte, and the part is looked for in both
        // with case respected: "edit" is found in "editor", but not in "Editor".
        matches = matches && PropertyText(classes.get()).find(search.nameOfClass) != std::string::npos;
      }
      if (byName) {
        const std::string name =
            NameOf(Answer<xcb_get_property_reply_t>(connection_, asked[i].netName, xcb_get_property_reply),
                   Answer<xcb_get_property_reply_t>(connection_, asked[i].name, xcb_get_property_reply));
        matches = matches && (search.nameStart ? name.starts_with(search.name) : name == search.name);
      }
      if (matches) found.push_back(Decimal(children[i]));
    }
    // Windows that did not match go on to the next level too, since one below them may. The walk
    // ends at a level without children.
    level = std::move(children);
  }
  return found;
}

// An empty name sets no condition, so it lists every window, or every visible one.
std::vector<std::string> XQueries::Named(const std::string& name, Shown shown) {
  return Find(Search{name, false, "", shown == Shown::kOnlyVisible});
}

std::vector<std::string> XQueries::NamedFrom(const std::string& start) { return Find(Search{start, true, "", false}); }

std::vector<std::string> XQueries::OfClass(const std::string& part, Shown shown) {
  return Find(Search{"", false, part, shown == Shown::kOnlyVisible});
}

// With several matches this is the one Find() met first, so none lies nearer the root.
std::string XQueries::VisibleNamed(const std::string& name) {
  const std::vector<std::string> found = Named(name, Shown::kOnlyVisible);
  return found.empty() ? std::string() : found.front();
}

// Gives the outer top left corner in root coordinates and the size without the border, as in
// "100,50 640x480".
std::string XQueries::Geometry(const std::string& id) {
  if (!Connect()) return {};
  const xcb_window_t window = WindowOf(id);
  auto geometry = Answer<xcb_get_geometry_reply_t>(connection_, xcb_get_geometry(connection_, window),
                                                   xcb_get_geometry_reply);
  if (!geometry) return {};
  // Window coordinates start inside the border. With a border of 2 and the inside at 102,52,
  // translating -2,-2 gives the outer corner 100,50.
  const int16_t border = static_cast<int16_t>(-geometry->border_width);
  auto place = Answer<xcb_translate_coordinates_reply_t>(
      connection_, xcb_translate_coordinates(connection_, window, root_, border, border), xcb_translate_coordinates_reply);
  if (!place) return {};
  return std::to_string(place->dst_x) + "," + std::to_string(place->dst_y) + " " + std::to_string(geometry->width) +
         "x" + std::to_string(geometry->height);
}

std::string XQueries::MapState(const std::string& id) {
  if (!Connect()) return {};
  auto attributes = Attributes(connection_, WindowOf(id));
  if (!attributes) return {};
  switch (attributes->map_state) {
    case XCB_MAP_STATE_UNMAPPED: return "IsUnMapped";
    // The window is mapped itself, but one of its ancestors is not.
    case XCB_MAP_STATE_UNVIEWABLE: return "IsUnviewable";
    default: return "IsViewable";
  }
}

// The first word of WM_STATE is the state the window manager has set. The text is empty when the
// window lacks the property, as one that no window manager looks after does.
std::string XQueries::WmState(const std::string& id) {
  if (!Connect()) return {};
  const std::vector<uint32_t> words = PropertyWords(Property(connection_, WindowOf(id), Atom("WM_STATE")).get());
  if (words.empty()) return {};
  switch (words[0]) {
    case 0: return "Withdrawn";
    case 1: return "Normal";
    case 3: return "Iconic";
    default: return "Unknown";
  }
}

// Keeps the order of the property and leaves out atoms the server cannot name. Each name costs a
// round trip of its own.
std::vector<std::string> XQueries::AtomNames(const std::string& id, const std::string& property) {
  std::vector<std::string> names;
  if (!Connect()) return names;
  for (uint32_t atom : PropertyWords(Property(connection_, WindowOf(id), Atom(property)).get())) {
    auto name = Answer<xcb_get_atom_name_reply_t>(connection_, xcb_get_atom_name(connection_, atom),
                                                  xcb_get_atom_name_reply);
    if (name)
      names.emplace_back(xcb_get_atom_name_name(name.get()), static_cast<size_t>(xcb_get_atom_name_name_length(name.get())));
  }
  return names;
}

bool XQueries::HasAtom(const std::string& id, const std::string& property, const std::string& atom) {
  for (const std::string& name : AtomNames(id, property))
    if (name == atom) return true;
  return false;
}

std::string XQueries::TransientFor(const std::string& id) {
  if (!Connect()) return {};
  const std::vector<uint32_t> words =
      PropertyWords(Property(connection_, WindowOf(id), XCB_ATOM_WM_TRANSIENT_FOR).get());
  // A stored window of 0 counts as no owner, the same as a missing property.
  return words.empty() || !words[0] ? std::string() : Decimal(words[0]);
}

bool XQueries::RootHas(const std::string& property) {
  if (!Connect()) return false;
  auto reply = Property(connection_, root_, Atom(property));
  // The type is none only when the property is absent, so one that exists without any content
  // still counts.
  return reply && reply->type != XCB_NONE;
}

// Leaves a small window of this connection on the screen and returns its id. It stays until
// Destroy() is called with that id or the connection closes.
std::string XQueries::MapProbe() {
  if (!Connect()) return {};
  const xcb_screen_t* screen = nullptr;
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem; xcb_screen_next(&screens))
    if (screens.data->root == root_) screen = screens.data;
  if (!screen) return {};
  const xcb_window_t window = xcb_generate_id(connection_);
  auto created = xcb_create_window_checked(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 8, 8, 0,
                                           XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  // It takes no input, so that the window manager does not hand it the
  // focus, which would fall back somewhere when it goes.
  const uint32_t noInput[9] = {1 /* InputHint */, 0};
  // Has to be set before the window is mapped, because window managers read the hints when they
  // take a window over.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, noInput);
  auto mapped = xcb_map_window_checked(connection_, window);
  // The checks wait until the server has handled both requests, so the window exists once its id
  // is returned. A window manager may take over the mapping, so it need not be viewable yet.
  xcb_generic_error_t* failed = xcb_request_check(connection_, created);
  if (!failed) failed = xcb_request_check(connection_, mapped);
  if (failed) {
    std::free(failed);
    return {};
  }
  return Decimal(window);
}

void XQueries::Map(const std::string& id) {
  if (!Connect()) return;
  // The check waits for the server to deal with the request; an error, such as a window that no
  // longer exists, is freed and otherwise ignored.
  std::free(xcb_request_check(connection_, xcb_map_window_checked(connection_, WindowOf(id))));
}

void XQueries::Destroy(const std::string& id) {
  if (!Connect()) return;
  // Waits in the same way, so that a query made afterwards no longer finds the window. One that is
  // already gone changes nothing.
  std::free(xcb_request_check(connection_, xcb_destroy_window_checked(connection_, WindowOf(id))));
}

std::vector<std::string> XQueries::ClientStacking() {
  std::vector<std::string> clients;
  if (!Connect()) return clients;
  // The window manager keeps this list from the lowest window to the topmost, so the last entry is
  // the one in front.
  for (uint32_t window : PropertyWords(Property(connection_, root_, Atom("_NET_CLIENT_LIST_STACKING")).get()))
    clients.push_back(Decimal(window));
  return clients;
}

// Popups here are direct children of the root that bypass the window manager (override-redirect)
// and are viewable. They come lowest first, as Children() lists them.
std::vector<std::string> XQueries::Popups() {
  std::vector<std::string> popups;
  if (!Connect()) return popups;
  const std::vector<xcb_window_t> children = Children(connection_, root_);
  std::vector<xcb_get_window_attributes_cookie_t> asked;
  // All requests go out before the first answer is read, which saves a round trip for each window.
  for (xcb_window_t child : children) asked.push_back(xcb_get_window_attributes(connection_, child));
  for (size_t i = 0; i < children.size(); ++i) {
    auto attributes = Answer<xcb_get_window_attributes_reply_t>(connection_, asked[i], xcb_get_window_attributes_reply);
    if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
      popups.push_back(Decimal(children[i]));
  }
  return popups;
}

// Climbs from the window, itself included, to the first one with a WM_STATE, which window managers
// put on the client's own top-level window. Reaching the root, or a window that has gone, gives 0.
unsigned XQueries::ManagedAncestor(unsigned window) {
  const xcb_atom_t state = Atom("WM_STATE");
  while (window && window != root_) {
    auto reply = Property(connection_, window, state);
    if (reply && reply->type != XCB_NONE) return window;
    auto tree = Answer<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, window), xcb_query_tree_reply);
    window = tree ? tree->parent : 0;
  }
  return 0;
}

long XQueries::FocusedClientPid() {
  if (!Connect()) return 0;
  auto focus = Answer<xcb_get_input_focus_reply_t>(connection_, xcb_get_input_focus(connection_),
                                                   xcb_get_input_focus_reply);
  // These two values say that no window has the focus or that it follows the pointer; neither is a
  // window to climb from.
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return 0;
  // The focus may lie on an inner window, while the process id is looked up on its managed
  // ancestor. If there is none, the request for window 0 fails and the answer is 0.
  const std::vector<uint32_t> pid =
      PropertyWords(Property(connection_, ManagedAncestor(focus->focus), Atom("_NET_WM_PID")).get());
  return pid.empty() ? 0 : static_cast<long>(pid[0]);
}

// Needs an open connection, which its callers see to. A failure gives a picture without pixels.
XQueries::Picture XQueries::Read(unsigned window, int x, int y, int width, int height) {
  Picture picture;
  // The protocol carries these values in 16 bits, so anything larger would be cut short by the
  // casts below.
  if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX || width <= 0 || height <= 0 || width > 8192 ||
      height > 8192)
    return picture;
  // The server refuses the request when the window is not viewable or the rectangle reaches
  // outside it, and the picture then stays empty.
  auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                              static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                              UINT32_MAX);
  auto image = Answer<xcb_get_image_reply_t>(connection_, cookie, xcb_get_image_reply);
  if (!image) return picture;
  xcb_visualid_t visualId = image->visual;
  if (!visualId) {
    auto attributes = Attributes(connection_, window);
    visualId = attributes ? attributes->visual : 0;
  }
  const xcb_visualtype_t* visual = FindVisual(connection_, visualId);
  const int bytesPerPixel = BitsPerPixel(connection_, image->depth) / 8;
  // The loop below puts a pixel together from three or four whole bytes and needs the visual's
  // masks to split it into colours.
  if ((bytesPerPixel != 3 && bytesPerPixel != 4) || !visual) return picture;
  // Rows are padded to the server's scanline unit.
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  int pad = 32;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == image->depth) pad = formats.data->scanline_pad;
  // Rounds a row up to whole units. Five pixels of 3 bytes are 120 bits; with a pad of 32 that
  // makes four units, or 16 bytes, the last of them unused.
  const size_t stride = ((static_cast<size_t>(width) * bytesPerPixel * 8 + pad - 1) / pad) * pad / 8;
  const size_t length = static_cast<size_t>(xcb_get_image_data_length(image.get()));
  // Keeps the loop from reading past the end of a reply that is shorter than the rows asked for.
  if (length < stride * static_cast<size_t>(height)) return picture;
  const uint8_t* bytes = xcb_get_image_data(image.get());
  const bool mostFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  picture.width = width;
  picture.height = height;
  picture.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const uint8_t* at = bytes + static_cast<size_t>(row) * stride + static_cast<size_t>(column) * bytesPerPixel;
      // With the least significant byte first, the bytes 11 22 33 00 make 0x00332211; with the
      // most significant first, 0x11223300.
      uint32_t pixel = 0;
      for (int i = 0; i < bytesPerPixel; ++i)
        pixel |= static_cast<uint32_t>(at[i]) << (mostFirst ? 8 * (bytesPerPixel - 1 - i) : 8 * i);
      // Stored as 0xRRGGBB whatever the layout of the visual, so pictures from different visuals
      // can be compared.
      picture.pixels.push_back(Channel(pixel, visual->red_mask) << 16 | Channel(pixel, visual->green_mask) << 8 |
                               Channel(pixel, visual->blue_mask));
    }
  return picture;
}

// Pure green reads as "#00FF00" followed by a line break, which a comparison has to include.
std::string XQueries::Pixel(const std::string& id, int x, int y) {
  if (!Connect()) return {};
  const Picture picture = Read(WindowOf(id), x, y, 1, 1);
  if (picture.pixels.empty()) return {};
  char text[16];
  std::snprintf(text, sizeof text, "#%06X\n", picture.pixels[0]);
  return text;
}

XQueries::Picture XQueries::Image(const std::string& id) {
  if (!Connect()) return {};
  const xcb_window_t window = WindowOf(id);
  auto geometry = Answer<xcb_get_geometry_reply_t>(connection_, xcb_get_geometry(connection_, window),
                                                   xcb_get_geometry_reply);
  if (!geometry) return {};
  // The origin lies inside the border and the size leaves the border out, so the picture shows the
  // content only. A side above 8192 gives an empty picture.
  return Read(window, 0, 0, geometry->width, geometry->height);
}

}  // namespace qttest
