// WM_COPYDATA between processes of the desktop: each process listens on a
// Unix domain socket named after its key, serves each connection on a
// thread of its own by sending the message to the target window, and
// answers with the window's result. The same socket takes a reader's
// request for the process's window records (WindowRecords.h), answered
// once they are written, without the window model's lock. Only processes
// of the same user may connect. Thread-safe.
#pragma once

#include <optional>
#include <string>

#include "WindowRecords.h"

namespace twl::user {

// Starts listening for this process (called once, when it joins the
// desktop); false when there is no socket: the process cannot be reached.
bool StartCopyDataServer(const std::string& folder, const std::string& key);

// Asks process `key` to write its window records and waits (a limited
// time) until it has; false when it did not answer.
bool AskToPublishRecords(const std::string& folder, const std::string& key);

// Sends WM_COPYDATA to another process's window and waits for its result,
// taking this thread's incoming sends meanwhile. Null when the process
// cannot be reached (it is then forgotten) or its window did not take the
// message. With a `limit` in milliseconds, a window that has not taken the
// message by then never does: the sender says it gives up, and the
// receiving process then drops the message unless its window is taking
// it already, which the answer that follows tells (`timedOut` set when
// the window did not take it).
std::optional<LRESULT> SendCopyDataAcross(const ForeignWindow& target, HWND from, const COPYDATASTRUCT& data,
                                          std::optional<DWORD> limit = std::nullopt, bool* timedOut = nullptr);

}  // namespace twl::user
