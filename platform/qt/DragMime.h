// The data of a drag between programs as the desktop carries it: each
// registered clipboard format under a MIME type of its own,
// "application/x-twl-format." followed by the format's name (letters,
// digits, '-' and '.' as they are, any other byte as '_' and two
// upper-case hex digits), and files (CF_HDROP) also as text/uri-list, so
// that file managers take them; and OLE's drop effects as the desktop's
// drop actions. Any thread.
#pragma once

#include <QMimeData>
#include <QString>

#include <memory>
#include <vector>

#include <windows.h>

namespace twl::qt {

struct DragFormat {
  QByteArray name;  // a registered format's; empty: CF_HDROP
  QByteArray bytes;
};

// The MIME type of a registered format's name, and the name of ours.
QString MimeTypeOfFormatName(const QByteArray& name);
// Empty for a type that is not one of ours or whose name is empty.
QByteArray FormatNameOfMimeType(const QString& type);

// OLE's drop effects and the desktop's drop actions: the effects allowed,
// and the one action a target chose (move before copy before link).
Qt::DropActions ActionsOfEffects(DWORD effects);
DWORD EffectsOfActions(Qt::DropActions actions);
Qt::DropAction ActionOfEffect(DWORD effect);

// Whether the desktop's data carries formats of ours.
bool CarriesFormats(const QMimeData& mime);
std::unique_ptr<QMimeData> MimeDataOf(const std::vector<DragFormat>& formats);
// Our formats in the data (at most 16, names of at most 255 bytes), and
// CF_HDROP for local files among its URLs.
std::vector<DragFormat> FormatsOf(const QMimeData& mime);

}  // namespace twl::qt
