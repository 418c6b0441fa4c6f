#include "FileDialogPopup.h"

#include <QFileDialog>
#include <QWindow>

#include <cstring>
#include <memory>

namespace twl::qt {

namespace {

// The dialog's "*.*" means every file; Qt's pattern would want a dot.
QString QtPatterns(const char* patterns) {
  QStringList list;
  for (const QString& pattern : QString::fromUtf8(patterns).split(';', Qt::SkipEmptyParts))
    list << (pattern.trimmed() == "*.*" ? QStringLiteral("*") : pattern.trimmed());
  return list.join(' ');
}

// Qt reads the patterns from the last brackets of a filter's text; the
// program's own description stays what the user sees.
QStringList QtFilters(const char* filters) {
  QStringList list;
  for (const char* at = filters; at && *at;) {
    const char* pattern = at + std::strlen(at) + 1;
    list << QString::fromUtf8(at) + " (" + QtPatterns(pattern) + ")";
    if (!*pattern) break;
    at = pattern + std::strlen(pattern) + 1;
  }
  return list;
}

QFileDialog::FileMode ModeOf(const TWLFILEDIALOG& dialog) {
  if (dialog.save) return QFileDialog::AnyFile;
  if (dialog.flags & OFN_ALLOWMULTISELECT) return QFileDialog::ExistingFiles;
  return dialog.flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

}  // namespace

QFileDialog* ShowModelFileDialog(const TWLFILEDIALOG& dialog, QWindow* owner, FileDialogDone done) {
  auto* shown = new QFileDialog;
  shown->setAttribute(Qt::WA_DeleteOnClose);
  // Qt's own dialog on every desktop, so it behaves the same everywhere.
  shown->setOption(QFileDialog::DontUseNativeDialog);
  shown->setOption(QFileDialog::HideNameFilterDetails);
  shown->setOption(QFileDialog::DontConfirmOverwrite, !(dialog.flags & OFN_OVERWRITEPROMPT));
  shown->setAcceptMode(dialog.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  shown->setFileMode(ModeOf(dialog));
  if (dialog.title && *dialog.title) shown->setWindowTitle(QString::fromUtf8(dialog.title));
  const QStringList filters = QtFilters(dialog.filters);
  if (!filters.isEmpty()) {
    shown->setNameFilters(filters);
    if (dialog.filterIndex >= 1 && dialog.filterIndex <= static_cast<DWORD>(filters.size()))
      shown->selectNameFilter(filters[static_cast<int>(dialog.filterIndex) - 1]);
  }
  if (dialog.folder && *dialog.folder) shown->setDirectory(QString::fromUtf8(dialog.folder));
  if (dialog.defaultExtension && *dialog.defaultExtension)
    shown->setDefaultSuffix(QString::fromUtf8(dialog.defaultExtension));
  if (dialog.file && *dialog.file) shown->selectFile(QString::fromUtf8(dialog.file));
  if (owner) {
    shown->winId();  // makes the dialog's window, so that it can have a transient parent
    shown->windowHandle()->setTransientParent(owner);
    shown->setWindowModality(Qt::WindowModal);
  } else {
    shown->setWindowModality(Qt::ApplicationModal);
  }
  // The answer is given once, also when the dialog is deleted unanswered.
  struct Once {
    FileDialogDone done;
    ~Once() {
      if (done) done({}, 0);
    }
  };
  auto once = std::make_shared<Once>();
  once->done = std::move(done);
  QObject::connect(shown, &QFileDialog::finished, shown, [shown, filters, once](int result) {
    if (!once->done) return;
    std::vector<std::string> paths;
    if (result == QDialog::Accepted)
      for (const QString& path : shown->selectedFiles()) paths.push_back(path.toUtf8().toStdString());
    const DWORD filterIndex = static_cast<DWORD>(filters.indexOf(shown->selectedNameFilter()) + 1);
    FileDialogDone done = std::move(once->done);
    once->done = nullptr;
    done(paths, filterIndex);
  });
  shown->open();
  return shown;
}

}  // namespace twl::qt
