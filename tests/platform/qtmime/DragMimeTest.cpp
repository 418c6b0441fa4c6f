// Drag data between players as the desktop carries it: format names under
// MIME types of their own and back, files as URLs and back, and what
// another program's drag may put in.
#include <gtest/gtest.h>
#include <windows.h>

#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <string>

#include "DragMime.h"

namespace {

using twl::qt::DragFormat;
using twl::qt::FormatNameOfMimeType;
using twl::qt::FormatsOf;
using twl::qt::MimeDataOf;
using twl::qt::MimeTypeOfFormatName;

TEST(DragMime, FormatNamesRoundTripThroughTheirMimeTypes) {
  struct Case {
    const char* why;
    QByteArray name;
    QString type;
  };
  const Case cases[] = {
      {"blanks are escaped", "Velbrook Tunewell PlayList entries",
       "application/x-twl-format.Velbrook_20Tunewell_20PlayList_20entries"},
      {"letters, digits, '-' and '.' stay", "a-Z.9", "application/x-twl-format.a-Z.9"},
      {"the escape character itself is escaped", "a_b", "application/x-twl-format.a_5Fb"},
      {"bytes above 127 are escaped one by one", "\xC3\xA9", "application/x-twl-format._C3_A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MimeTypeOfFormatName(c.name), c.type) << c.why;
    EXPECT_EQ(FormatNameOfMimeType(c.type), c.name) << c.why;
  }
}

TEST(DragMime, MimeTypesThatNameNoFormatOfOursGiveNoName) {
  const char* const types[] = {
      "text/uri-list",                          // not ours
      "application/x-twl-format.",              // no name
      "application/x-twl-format.a_4",           // escape cut short
      "application/x-twl-format.a_G0",          // not hex
      "application/x-twl-format.a_4f",          // lower-case hex is not written
      "application/x-twl-format.a b",           // a byte that is written escaped
      "application/x-twl-format.a_00b",         // a zero would cut the name
  };
  for (const char* type : types) EXPECT_TRUE(FormatNameOfMimeType(QString::fromLatin1(type)).isEmpty()) << type;
}

// Files leave as URLs and come back as a DROPFILES block the layer reads;
// a registered format keeps its bytes, zeros included.
TEST(DragMime, FilesAndEntriesCrossTheDesktopWhole) {
  const QByteArray entries("\x01\0\0\0rows", 8);
  DROPFILES header{};
  header.pFiles = sizeof header;
  QByteArray files(reinterpret_cast<const char*>(&header), sizeof header);
  files += QByteArray("/m/a.wav\0/m/My Dir\0\0", 20);
  auto mime = MimeDataOf({DragFormat{"Twl entries", entries}, DragFormat{QByteArray(), files}});
  EXPECT_EQ(mime->urls(), (QList<QUrl>{QUrl("file:///m/a.wav"), QUrl("file:///m/My%20Dir")}));

  const std::vector<DragFormat> back = FormatsOf(*mime);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, QByteArray("Twl entries"));
  EXPECT_EQ(back[0].bytes, entries);
  EXPECT_TRUE(back[1].name.isEmpty());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(back[1].bytes.size()));
  std::memcpy(GlobalLock(block), back[1].bytes.constData(), static_cast<size_t>(back[1].bytes.size()));
  GlobalUnlock(block);
  char name[64] = "";
  ASSERT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(block), 0xFFFFFFFF, nullptr, 0), 2u);
  DragQueryFileA(reinterpret_cast<HDROP>(block), 1, name, sizeof name);
  EXPECT_STREQ(name, "/m/My Dir");
  GlobalFree(block);
}

// Every name taken is registered for good: another program's drag is held
// to a few formats with names of a sensible length, and links that are
// not local files make no file list.
TEST(DragMime, AnotherProgramsDragIsHeldToAFewFormats) {
  QMimeData mime;
  for (int i = 0; i < 40; ++i) mime.setData(MimeTypeOfFormatName("f" + QByteArray::number(i)), "x");
  mime.setData(MimeTypeOfFormatName(QByteArray(300, 'n')), "x");
  mime.setUrls({QUrl("file:///m/a.wav"), QUrl("http://example.invalid/x.ogg")});
  const std::vector<DragFormat> formats = FormatsOf(mime);
  EXPECT_EQ(formats.size(), 16u);
  for (const DragFormat& format : formats) {
    EXPECT_FALSE(format.name.isEmpty()) << "no file list of a web link";
    EXPECT_LE(format.name.size(), 255);
  }
}

}  // namespace
