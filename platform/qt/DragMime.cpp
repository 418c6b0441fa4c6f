/*
 * Translates a drag's data both ways between the model's clipboard formats and Qt's MIME data.
 * Going out, MimeDataOf encodes each named format into a MIME type and turns a CF_HDROP block into
 * URLs; coming in, FormatsOf decodes the types and rebuilds a CF_HDROP block from local files.
 * Both directions mark CF_HDROP by an empty name, and a type that fails to decode also yields an
 * empty name, so it is skipped. The effect functions map OLE's bits to Qt's actions and back,
 * without state.
 */
#include "DragMime.h"

#include <QUrl>

#include <algorithm>
#include <cstring>
#include <string>

namespace twl::qt {

namespace {

const QString kPrefix = QStringLiteral("application/x-twl-format.");
constexpr qsizetype kLongestFormatName = 255;
constexpr size_t kMostFormats = 16;

// '_' is deliberately not among these: it starts an escape, so a literal one has to travel as
// "_5F" or decoding would be ambiguous.
bool KeptAsIs(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Lower-case digits give -1, so each escaped byte has one accepted spelling: "_2F" decodes, "_2f"
// makes the whole type not ours.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// The local files of a CF_HDROP block, read by the layer's own reader.
QList<QUrl> FileUrlsOf(const QByteArray& block) {
  QList<QUrl> urls;
  // DragQueryFileA takes a global memory handle, so the bytes are copied into one, which is freed
  // here once the names are read.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(block.size()));
  if (!memory) return urls;
  if (void* to = GlobalLock(memory)) {
    std::memcpy(to, block.constData(), static_cast<size_t>(block.size()));
    GlobalUnlock(memory);
    auto drop = reinterpret_cast<HDROP>(memory);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The first call returns the length without the terminator; the second is given one byte
      // more, which lands on the string's own closing zero.
      std::string name(DragQueryFileA(drop, i, nullptr, 0), '\0');
      DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
      if (!name.empty()) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(name)));
    }
  }
  GlobalFree(memory);
  return urls;
}

// A CF_HDROP block of 8-bit names (UTF-8) for the paths.
QByteArray FileDropOf(const QList<QUrl>& urls) {
  DROPFILES header{};
  // The names start right behind the header; fWide stays zero, which marks them as 8-bit.
  header.pFiles = sizeof header;
  QByteArray block(reinterpret_cast<const char*>(&header), sizeof header);
  for (const QUrl& url : urls) {
    block += url.toLocalFile().toUtf8();
    block += '\0';
  }
  // An empty name ends the list: two files give "/a\0/b\0\0" after the header.
  block += '\0';
  return block;
}

}  // namespace

QString MimeTypeOfFormatName(const QByteArray& name) {
  QString type = kPrefix;
  for (char c : name) {
    // "My Format" becomes "My_20Format" behind the prefix. The cast to unsigned char keeps bytes
    // from 0x80 up at two digits where char is signed.
    if (KeptAsIs(c))
      type += QLatin1Char(c);
    else
      type += QStringLiteral("_%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
  }
  return type;
}

QByteArray FormatNameOfMimeType(const QString& type) {
  if (!type.startsWith(kPrefix)) return {};
  QByteArray name;
  for (qsizetype at = kPrefix.size(); at < type.size(); ++at) {
    const QChar c = type[at];
    if (c == QLatin1Char('_')) {
      // Both digits must lie inside the string: a type ending in "_4" is refused instead of read
      // past its end.
      const int high = at + 2 < type.size() ? HexValue(type[at + 1]) : -1;
      const int low = high >= 0 ? HexValue(type[at + 2]) : -1;
      if (low < 0) return {};
      name += static_cast<char>(high * 16 + low);
      // Stops on the second digit; the loop's own step then moves past it.
      at += 2;
    } else if (c.unicode() < 0x80 && KeptAsIs(static_cast<char>(c.unicode()))) {
      name += static_cast<char>(c.unicode());
    } else {
      return {};
    }
  }
  // A zero would cut the name short when it is registered.
  if (name.contains('\0')) return {};
  return name;
}

Qt::DropActions ActionsOfEffects(DWORD effects) {
  Qt::DropActions actions;
  if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

DWORD EffectsOfActions(Qt::DropActions actions) {
  DWORD effects = DROPEFFECT_NONE;
  if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
  if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
  return effects;
}

Qt::DropAction ActionOfEffect(DWORD effect) {
  // The tests' order decides when several bits are set: copy and link together give CopyAction. No
  // known bit gives IgnoreAction.
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

bool CarriesFormats(const QMimeData& mime) {
  for (const QString& type : mime.formats())
    if (!FormatNameOfMimeType(type).isEmpty()) return true;
  return false;
}

std::unique_ptr<QMimeData> MimeDataOf(const std::vector<DragFormat>& formats) {
  auto mime = std::make_unique<QMimeData>();
  for (const DragFormat& format : formats) {
    if (!format.name.isEmpty()) {
      mime->setData(MimeTypeOfFormatName(format.name), format.bytes);
      continue;
    }
    const QList<QUrl> urls = FileUrlsOf(format.bytes);
    if (!urls.isEmpty()) mime->setUrls(urls);
  }
  return mime;
}

std::vector<DragFormat> FormatsOf(const QMimeData& mime) {
  std::vector<DragFormat> formats;
  for (const QString& type : mime.formats()) {
    const QByteArray name = FormatNameOfMimeType(type);
    // Each name taken is registered for the rest of the process: another
    // program's drag gets a few of sensible length.
    if (name.isEmpty() || name.size() > kLongestFormatName || formats.size() >= kMostFormats) continue;
    formats.push_back(DragFormat{name, mime.data(type)});
  }
  const QList<QUrl> urls = mime.urls();
  // One remote URL among the files drops the whole CF_HDROP entry, as a partial list would look
  // complete. The test for empty is needed because all_of is true of an empty list. The entry is
  // added outside the limit on named formats, so it can be the seventeenth.
  const bool files =
      !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
  if (files) formats.push_back(DragFormat{QByteArray(), FileDropOf(urls)});
  return formats;
}

}  // namespace twl::qt
