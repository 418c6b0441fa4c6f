// How a reviewer or a test drives and observes a running kilnar from
// outside; each part acts only when asked for:
//   SIGTERM and SIGINT       close the main dialog as WM_CLOSE does
//   TWL_SNAPSHOT_DIR=DIR     SIGUSR1 (or a "snap" input line) writes, between
//                            two messages, DIR/<window name>-<n>.png of each
//                            visible top-level window (named by its text as
//                            twl names its windows) and DIR/dialog-<n>.txt of
//                            the main dialog (platform/reviewer/DialogSnapshots.h)
//   TWL_INPUT=FIFO           a thread reads input lines from the named pipe
//                            (again for each writer): "click X Y" and "snap"
// Started once on the user-interface thread before other threads start.
#pragma once

// Blocks the signals in every thread to come and starts what the
// variables ask for.
void StartKilnarHooks();
