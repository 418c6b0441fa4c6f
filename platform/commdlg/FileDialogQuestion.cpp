// Reading a file dialog's question out of the program's structure, and the
// question's text form for snapshots and records.
#include <cstring>

#include "FileDialog.h"
#include "twlwin/windowing.h"

namespace twl::commdlg {

namespace {

// A std::string must not be built from a null pointer, so an absent text becomes an empty one.
std::string TextOf(LPCSTR text) { return text ? text : ""; }

// The pairs up to the first empty description; a description without its
// pattern ends the list there too, as a user could choose nothing by it.
void ReadFilters(LPCSTR list, FileDialogQuestion& question) {
  if (!list) return;
  // Each round takes one pair: "Text\0*.txt\0\0" gives one filter, then stops at the empty
  // description. The copies take length + 1 bytes to keep each '\0'.
  for (const char* at = list; *at;) {
    const char* pattern = at + std::strlen(at) + 1;
    if (!*pattern) break;
    question.filters.append(at, std::strlen(at) + 1);
    question.filters.append(pattern, std::strlen(pattern) + 1);
    ++question.filterCount;
    at = pattern + std::strlen(pattern) + 1;
  }
  question.filters += '\0';
}

// Texts on one line: tabs and line breaks written out.
void AppendOneLine(std::string& out, const char* text) {
  // A carriage return is dropped, so a CR LF pair comes out as a single written-out line break.
  for (const char* c = text; *c; ++c) {
    if (*c == '\t')
      out += "\\t";
    else if (*c == '\n')
      out += "\\n";
    else if (*c != '\r')
      out += *c;
  }
}

void AppendLine(std::string& out, const char* word, const char* text) {
  out += word;
  if (*text) {
    out += ' ';
    AppendOneLine(out, text);
  }
  out += '\n';
}

}  // namespace

// The view only points into the question's strings, so changing one of them afterwards can leave
// it dangling.
TWLFILEDIALOG FileDialogQuestion::View() const {
  return TWLFILEDIALOG{save ? TRUE : FALSE, owner,        title.c_str(),           filters.c_str(), filterIndex,
                       file.c_str(),        folder.c_str(), defaultExtension.c_str(), flags};
}

QuestionOrError ReadQuestion(const OPENFILENAMEA& request, bool save) {
  QuestionOrError result;
  // The size is checked before any other field is read, since it tells whether the layout is the
  // expected one.
  if (request.lStructSize != sizeof(OPENFILENAMEA)) {
    result.error = CDERR_STRUCTSIZE;
    return result;
  }
  if (!request.lpstrFile || request.nMaxFile == 0) {
    result.error = CDERR_INITIALIZATION;
    return result;
  }
  if (request.hwndOwner && !IsWindow(request.hwndOwner)) {
    result.error = CDERR_DIALOGFAILURE;
    return result;
  }
  FileDialogQuestion& question = result.question;
  question.save = save;
  // The program may name a child control; ModalOwner has to disable the whole top-level window.
  question.owner = request.hwndOwner ? GetAncestor(request.hwndOwner, GA_ROOT) : nullptr;
  question.title = TextOf(request.lpstrTitle);
  ReadFilters(request.lpstrFilter, question);
  // Filters count from 1. With three filters, 0 or 4 becomes 1; without filters the index stays 0.
  if (question.filterCount > 0)
    question.filterIndex =
        request.nFilterIndex >= 1 && request.nFilterIndex <= static_cast<DWORD>(question.filterCount)
            ? request.nFilterIndex
            : 1;
  // The buffer may lack a terminator, so the read stops at nMaxFile.
  question.file.assign(request.lpstrFile, strnlen(request.lpstrFile, request.nMaxFile));
  question.folder = TextOf(request.lpstrInitialDir);
  question.defaultExtension = TextOf(request.lpstrDefExt);
  question.flags = request.Flags;
  return result;
}

std::string DescribeQuestion(const TWLFILEDIALOG& dialog) {
  std::string out = dialog.save ? "kind save\n" : "kind open\n";
  AppendLine(out, "title", dialog.title ? dialog.title : "");
  for (const char* at = dialog.filters; at && *at;) {
    const char* pattern = at + std::strlen(at) + 1;
    out += "filter ";
    AppendOneLine(out, at);
    out += '\t';
    AppendOneLine(out, pattern);
    out += '\n';
    // An empty pattern may be the list's final '\0', so stepping past it could read beyond the
    // end.
    if (!*pattern) break;
    at = pattern + std::strlen(pattern) + 1;
  }
  AppendLine(out, "file", dialog.file ? dialog.file : "");
  AppendLine(out, "folder", dialog.folder ? dialog.folder : "");
  AppendLine(out, "defext", dialog.defaultExtension ? dialog.defaultExtension : "");
  return out;
}

}  // namespace twl::commdlg

// Returns the full length without the terminator, even when the text was cut. A caller can pass a
// null buffer first, then provide one byte more than the result.
TWLAPI DWORD TwlDescribeFileDialog(const TWLFILEDIALOG* dialog, LPSTR buffer, DWORD size) {
  if (!dialog) return 0;
  const std::string text = twl::commdlg::DescribeQuestion(*dialog);
  if (buffer && size > 0) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<DWORD>(text.size());
}
