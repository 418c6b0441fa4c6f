/*
 * Paints generic file icons in code and chooses one for a file name by its extension.
 * DrawGenericIcon paints on a fixed small canvas, shape over shape, and then scales the finished
 * image to the size asked for. IconForFileName is independent of the painting: it packs the
 * extension into a number and searches a sorted table. That table is the only state kept between
 * calls; it is built on first use and only read afterwards.
 */
#include "GenericIcons.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace twl::shell {
namespace {

// A 16 x 16 drawing grid; larger sizes scale the finished icon.
constexpr int kGrid = 16;

// Colour and mask must change together: a painted pixel has full alpha and mask 0, a clear one has
// colour 0 and mask 1. The canvas starts out clear.
struct Canvas {
  IconImage image;

  Canvas() {
    image.width = kGrid;
    image.height = kGrid;
    image.hasAlpha = true;
    image.hotspotX = kGrid / 2;
    image.hotspotY = kGrid / 2;
    image.colour.assign(kGrid * kGrid, 0);
    image.mask.assign(kGrid * kGrid, 1);
  }

  void Dot(int x, int y, uint32_t rgb) {
    // Clipping happens here, so the shapes built on Dot may reach over the border. Clear has no
    // such check, and its callers must stay within 0 to 15.
    if (x < 0 || y < 0 || x >= kGrid || y >= kGrid) return;
    image.colour[y * kGrid + x] = 0xFF000000u | rgb;
    image.mask[y * kGrid + x] = 0;
  }
  void Clear(int x, int y) {
    image.colour[y * kGrid + x] = 0;
    image.mask[y * kGrid + x] = 1;
  }
  // Both corners included.
  void Fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Dot(x, y, rgb);
  }
  void Box(int x0, int y0, int x1, int y1, uint32_t fill, uint32_t edge) {
    // The whole area gets the edge colour first, then the fill covers all but a one-pixel frame.
    // The box (6, 12) to (9, 14) keeps just (7, 13) and (8, 13) as its inside; a box under three
    // pixels wide or high is all edge.
    Fill(x0, y0, x1, y1, edge);
    Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
  }
  void Disc(int cx, int cy, int radius, uint32_t rgb) {
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) Dot(x, y, rgb);
  }
};

constexpr uint32_t kEdge = 0x707070;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kFolder = 0xF2C94C;
constexpr uint32_t kFolderEdge = 0xB8902A;

void Page(Canvas& c) {
  c.Box(2, 0, 13, 15, kPaper, kEdge);
  // The folded top-right corner: clear above the diagonal, then the fold.
  for (int y = 0; y <= 3; ++y)
    for (int x = 11 + y; x <= 13; ++x) c.Clear(x, y);
  // The diagonal from (10, 0) to (13, 3) closes a triangle with column 10 and row 3, drawn next;
  // one paper pixel, (11, 2), is left inside. This must follow the clearing, which removed the
  // page's own edge there.
  for (int i = 0; i <= 3; ++i) c.Dot(10 + i, i, kEdge);
  c.Fill(10, 0, 10, 3, kEdge);
  c.Fill(10, 3, 13, 3, kEdge);
}

void Folder(Canvas& c, bool open) {
  c.Box(0, 2, 6, 4, kFolder, kFolderEdge);
  // The body shares row 4 with the tab drawn before it, so the two join along one edge line.
  c.Box(0, 4, 15, 14, kFolder, kFolderEdge);
  if (open) {
    // The front flap starts two columns in and three rows down, leaving the body visible behind it
    // at the left and top.
    c.Fill(2, 7, 15, 14, kFolderEdge);
    c.Fill(3, 8, 14, 13, 0xF8E08C);
  }
}

void Lines(Canvas& c, uint32_t rgb) {
  // Steps of two give rows 5, 7, 9 and 11.
  for (int y = 5; y <= 12; y += 2) c.Fill(4, y, 11, y, rgb);
}

IconImage Draw(GenericIcon icon) {
  Canvas c;
  // Later shapes cover earlier ones, so each case paints from back to front, starting with the
  // page where it has one.
  switch (icon) {
    case GenericIcon::Folder:
      Folder(c, false);
      break;
    case GenericIcon::FolderOpen:
      Folder(c, true);
      break;
    case GenericIcon::Drive:
      c.Box(0, 5, 15, 11, 0xD0D0D0, 0x505050);
      c.Fill(11, 8, 12, 8, 0x20C020);
      break;
    case GenericIcon::Disc:
      // Three discs on one centre, largest first: the second leaves a thin rim of the first, and
      // the third is the hub. Radius 7 around 7 spans 0 to 14, so column and row 15 stay clear.
      c.Disc(7, 7, 7, 0x808080);
      c.Disc(7, 7, 6, 0xD8D8E8);
      c.Disc(7, 7, 2, 0x808080);
      // The centre pixel is made transparent again, as a hole through the hub.
      c.Clear(7, 7);
      break;
    case GenericIcon::Program:
      c.Box(0, 1, 15, 14, kPaper, 0x404040);
      c.Fill(1, 2, 14, 4, 0x2060C0);
      break;
    case GenericIcon::Text:
      Page(c);
      Lines(c, 0x909090);
      break;
    case GenericIcon::Audio:
      Page(c);
      c.Fill(9, 5, 9, 11, 0x202020);
      c.Fill(10, 5, 11, 6, 0x202020);
      c.Disc(7, 11, 2, 0x202020);
      break;
    case GenericIcon::Video:
      Page(c);
      c.Fill(4, 5, 11, 12, 0x303030);
      // Light dots on rows 6, 8 and 10 of both side columns look like film perforations.
      for (int y = 6; y <= 11; y += 2) {
        c.Dot(4, y, kPaper);
        c.Dot(11, y, kPaper);
      }
      c.Fill(6, 6, 9, 11, 0x6090D0);
      break;
    case GenericIcon::Picture:
      Page(c);
      c.Fill(4, 5, 11, 12, 0x87CEEB);
      c.Fill(4, 10, 11, 12, 0x3A9A3A);
      c.Disc(9, 7, 1, 0xF0D020);
      break;
    case GenericIcon::Playlist:
      Page(c);
      // Entries start on rows 5, 8 and 11, each a marker two rows high with a single line beside
      // it.
      for (int y = 5; y <= 12; y += 3) {
        c.Fill(4, y, 5, y + 1, 0xE07020);
        c.Fill(7, y, 11, y, 0x909090);
      }
      break;
    case GenericIcon::WebPage:
      Page(c);
      c.Disc(8, 9, 4, 0x2A7FD4);
      c.Fill(5, 9, 11, 9, 0x9CD0FF);
      c.Fill(8, 6, 8, 12, 0x9CD0FF);
      break;
    case GenericIcon::Archive:
      Page(c);
      // The dashes stop at row 11, just above the box that starts at row 12.
      for (int y = 1; y <= 12; y += 2) c.Fill(7, y, 8, y, 0x404040);
      c.Box(6, 12, 9, 14, 0xC0A000, 0x404040);
      break;
    case GenericIcon::Document:
    // Count is the number of icons and not an icon; it shares the plain page so that the switch
    // names each value.
    case GenericIcon::Count:
      Page(c);
      break;
  }
  return c.image;
}

}  // namespace

IconImage DrawGenericIcon(GenericIcon icon, int size) { return ScaleIconImage(Draw(icon), size, size); }

namespace {

// An extension of one to four letters as one number, its bytes lowercase
// from the highest used one down: no two extensions share a number, as no
// byte of a name is zero.
constexpr uint32_t PackedExtension(std::string_view extension) {
  uint32_t packed = 0;
  // "MP3" becomes 0x6D7033. A fifth letter would push the first one out of the 32 bits, so callers
  // check the length beforehand.
  for (char c : extension) packed = (packed << 8) | static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return packed;
}

struct ExtensionIcon {
  uint32_t packed;
  GenericIcon icon;
};

// Sorted by the packed number: a listing looks up every file's extension.
const std::vector<ExtensionIcon>& ExtensionIcons() {
  // Built once, even if several threads come first together, and never freed, so the reference
  // handed out stays valid.
  static const auto* table = [] {
    const std::pair<const char*, GenericIcon> named[] = {
        {"exe", GenericIcon::Program},   {"com", GenericIcon::Program},   {"bat", GenericIcon::Program},
        {"cmd", GenericIcon::Program},   {"dll", GenericIcon::Program},   {"so", GenericIcon::Program},
        {"sh", GenericIcon::Program},    {"txt", GenericIcon::Text},      {"ini", GenericIcon::Text},
        {"log", GenericIcon::Text},      {"nfo", GenericIcon::Text},      {"cfg", GenericIcon::Text},
        {"csv", GenericIcon::Text},      {"mp3", GenericIcon::Audio},     {"mp2", GenericIcon::Audio},
        {"wav", GenericIcon::Audio},     {"ogg", GenericIcon::Audio},     {"flac", GenericIcon::Audio},
        {"wma", GenericIcon::Audio},     {"mid", GenericIcon::Audio},     {"midi", GenericIcon::Audio},
        {"aif", GenericIcon::Audio},     {"aiff", GenericIcon::Audio},    {"au", GenericIcon::Audio},
        {"cda", GenericIcon::Audio},     {"m4a", GenericIcon::Audio},     {"aac", GenericIcon::Audio},
        {"mod", GenericIcon::Audio},     {"xm", GenericIcon::Audio},      {"s3m", GenericIcon::Audio},
        {"it", GenericIcon::Audio},      {"avi", GenericIcon::Video},     {"mpg", GenericIcon::Video},
        {"mpeg", GenericIcon::Video},    {"mp4", GenericIcon::Video},     {"mkv", GenericIcon::Video},
        {"wmv", GenericIcon::Video},     {"mov", GenericIcon::Video},     {"asf", GenericIcon::Video},
        {"vob", GenericIcon::Video},     {"webm", GenericIcon::Video},    {"bmp", GenericIcon::Picture},
        {"jpg", GenericIcon::Picture},   {"jpeg", GenericIcon::Picture},  {"png", GenericIcon::Picture},
        {"gif", GenericIcon::Picture},   {"tif", GenericIcon::Picture},   {"tiff", GenericIcon::Picture},
        {"ico", GenericIcon::Picture},   {"pcx", GenericIcon::Picture},   {"tga", GenericIcon::Picture},
        {"m3u", GenericIcon::Playlist},  {"pls", GenericIcon::Playlist},  {"p4u", GenericIcon::Playlist},
        {"asx", GenericIcon::Playlist},  {"htm", GenericIcon::WebPage},   {"html", GenericIcon::WebPage},
        {"url", GenericIcon::WebPage},   {"zip", GenericIcon::Archive},   {"rar", GenericIcon::Archive},
        {"7z", GenericIcon::Archive},    {"gz", GenericIcon::Archive},    {"tar", GenericIcon::Archive},
        {"cab", GenericIcon::Archive},   {"iso", GenericIcon::Disc},      {"cue", GenericIcon::Disc},
    };
    auto* sorted = new std::vector<ExtensionIcon>;
    for (const auto& [extension, icon] : named) sorted->push_back({PackedExtension(extension), icon});
    // The binary search in IconForFileName depends on this order, so entries above can be added
    // anywhere. Shorter extensions sort before longer ones, having fewer bytes.
    std::sort(sorted->begin(), sorted->end(),
              [](const ExtensionIcon& a, const ExtensionIcon& b) { return a.packed < b.packed; });
    return sorted;
  }();
  return *table;
}

}  // namespace

GenericIcon IconForFileName(std::string_view name) {
  // Back from the end to the last dot; a slash or the start first means
  // the name has no extension.
  size_t start = name.size();
  while (start > 0 && name[start - 1] != '.' && name[start - 1] != '/' && name[start - 1] != '\\') --start;
  // On success, start is the position just after the dot: "a.txt" gives 2, and "list.tar.gz" looks
  // up only "gz". "dir.d/readme" stops at the slash and gets the plain document.
  if (start == 0 || name[start - 1] != '.') return GenericIcon::Document;
  // No extension in the table is empty or longer than four letters.
  const std::string_view extension = name.substr(start);
  // This must come before packing: "xhtml" would lose its x there and be taken for "html".
  if (extension.empty() || extension.size() > 4) return GenericIcon::Document;
  const uint32_t packed = PackedExtension(extension);
  const std::vector<ExtensionIcon>& table = ExtensionIcons();
  const auto found = std::lower_bound(table.begin(), table.end(), packed,
                                      [](const ExtensionIcon& entry, uint32_t key) { return entry.packed < key; });
  // The search returns the first entry not below the key, which may be the end or a different
  // extension, so both are ruled out before the icon is used.
  return found != table.end() && found->packed == packed ? found->icon : GenericIcon::Document;
}

}  // namespace twl::shell
