// kilnartool session: the disc's last session as the burn job reads it
// before it merges a new session into it.
#include <cstdio>
#include <string>

#include "BurnerRecorder.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/recorder/ScsiDevice.h"
#include "kilnar/recorder/SessionRecords.h"

namespace {

const std::string& ShownName(const FileNode& node, bool joliet, std::string& text) {
  if (!joliet) return node.GetIsoName();
  text = node.GetNames().GetJolietText();
  return text;
}

// `path` holds the folder's path and a final "/" (empty for the root); each
// child's name is put after it and taken off again.
void PrintSessionTree(const FileNode& folder, std::string& path, bool joliet) {
  const size_t length = path.size();
  std::string shown;  // a Joliet name as UTF-8
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    const auto& node = static_cast<const FileNode&>(*folder.GetChild(i));
    path.append(ShownName(node, joliet, shown));
    std::printf("%c\t%u\t%u\t%s\n", node.IsFolder() ? 'd' : 'f', node.GetExtent(), node.GetSize(), path.c_str());
    if (node.IsFolder()) {
      path.push_back('/');
      PrintSessionTree(node, path, joliet);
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
  std::string path;
  if (const FileNode* root = image.GetRoot()) PrintSessionTree(*root, path, joliet);
  std::printf("session ok\n");
  return 0;
}
