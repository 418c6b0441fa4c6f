// kilnartool session: the disc's last session as the burn job reads it
// before it merges a new session into it.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "BurnerRecorder.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/disc/SessionRecords.h"
#include "kilnar/recorder/text/WideText.h"

namespace {

// The node's name as the scheme shows it, put after `path`: the ISO name,
// or the Joliet name as UTF-8.
void AppendShownName(const FileNode& node, bool joliet, std::string& path) {
  if (!joliet) {
    path.append(node.GetIsoName());
    return;
  }
  const std::u16string_view units = node.GetNames().GetJolietName();
  if (std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; }))
    path.append(units.begin(), units.end());
  else
    path.append(Utf8Of(units));
}

void AppendNumber(std::string& line, uint32_t value) {
  char digits[10];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, end);
}

// `path` holds the folder's path and a final "/" (empty for the root); each
// child's name is put after it and taken off again. Each line is made in
// `line` and written whole: a session has tens of thousands.
void PrintSessionTree(const FileNode& folder, std::string& path, std::string& line, bool joliet) {
  const size_t length = path.size();
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    const auto& node = static_cast<const FileNode&>(*folder.GetChild(i));
    AppendShownName(node, joliet, path);
    line.assign(1, node.IsFolder() ? 'd' : 'f');
    line.push_back('\t');
    AppendNumber(line, node.GetExtent());
    line.push_back('\t');
    AppendNumber(line, node.GetSize());
    line.push_back('\t');
    line.append(path);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (node.IsFolder()) {
      path.push_back('/');
      PrintSessionTree(node, path, line, joliet);
    }
    path.resize(length);
  }
}

}  // namespace

TOOL_COMMAND(RunSession, "session",
             "[--scheme N]  read the disc's last session as the burn job does before merging, after loading the "
             "tray: prints `session START` (the session's first block), then one line per file or folder in "
             "depth-first pre-order, `d` or `f`, extent, size and path tab-separated (names as the name scheme N "
             "shows them, 1 by default: the Joliet names when the session has them; 0 and 2 the ISO names), joined "
             "with \"/\"; last `session ok`, or `reason TEXT` (what was found, in words) and `session failed CODE` "
             "(the burn job's error code) and exit 1. The session read is the last closed one; a session begun after "
             "it and never closed (as a burn that failed leaves it) is named first, `open session N: B blocks from "
             "block S, left open by a burn that failed`, and is neither read nor written into by a burn") {
  uint64_t scheme = 1;
  if (args.size() == 2 && args[0] == "--scheme") {
    if (!tool::ParseUnsigned(args[1], scheme, 2)) return tool::Fail("--scheme takes 0, 1 or 2");
  } else if (!args.empty()) {
    return tool::Fail("session takes [--scheme N]");
  }
  BurnJob job;
  if (!kilnartool::ChooseBurnRecorder(job)) return tool::Fail(kilnartool::RecorderText(job));
  job.SetNameScheme(static_cast<uint16_t>(scheme));
  OpenSession open;
  if (job.FindLeftOpenSession(open))
    std::printf("open session %u: %u blocks from block %d, left open by a burn that failed\n", open.number,
                open.blocks, open.start);
  int32_t start = -1;
  job.GetRecorder()->GetLastSessionStart(start);
  std::printf("session %d\n", start);
  IsoTrack image;
  if (!job.ReadSessionTree(job.GetRecorder(), &image)) {
    std::printf("reason %s\n", job.GetFailureText().c_str());
    std::printf("session failed %u\n", job.GetErrorCode());
    return 1;
  }
  const bool joliet = image.GetNameMode() == 5;
  std::string path, line;
  if (const FileNode* root = image.GetRoot()) PrintSessionTree(*root, path, line, joliet);
  std::printf("session ok\n");
  return 0;
}
