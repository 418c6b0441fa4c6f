// Test controls of the ASPI stand-in and its emulated recorder. The
// switches (TWL_RECORDER and the others the README lists) are read again
// by TwlTestRecorderReset, so a test sets them with setenv and resets; the
// controls below then script what the switches cannot. Product code never
// includes this header. Thread-safe.
#pragma once

#include "types.h"

// Reads the switches again, forgets every control below and the pending
// requests, and loads the disc anew (the tray closed).
TWLAPI void TwlTestRecorderReset();
// The system calls through which the machine's drives (TWL_RECORDER=sg or
// sg:PATH,...) are reached, and the sysfs folder they are looked for in;
// a fake drive answers in their place. Null: the system's own calls and
// "/sys". The switches are read again and the drives opened anew.
typedef struct TwlSgSystemCalls {
  int (*open)(const char* path, int flags);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*close)(int fd);
} TwlSgSystemCalls;
TWLAPI void TwlTestRecorderUseSgSystem(const TwlSgSystemCalls* calls, LPCSTR sysfsRoot);
// The answer of GetASPI32SupportInfo (0: the normal one, status 0x01 and
// the number of adapters).
TWLAPI void TwlTestRecorderSetSupportInfo(DWORD answer);
// The next `count` calls of SendASPI32Command answer ASPI busy and take
// nothing.
TWLAPI void TwlTestRecorderSetBusy(DWORD count);
// Commands of this operation code end after `milliseconds` of the layer's
// clock (INFINITE: never; an abort ends them), waited or not.
TWLAPI void TwlTestRecorderDelay(BYTE opcode, DWORD milliseconds);
// Commands of this operation code end with this request status instead of
// being carried out (ASPI_PENDING: never end, as with INFINITE above).
TWLAPI void TwlTestRecorderSetRequestStatus(BYTE opcode, BYTE status);
// A reply line as in the TWL_RECORDER_REPLIES file ("data 00 01", "sense
// 70 00 06", "sense 70 00 03 data 11 22", "good") for the `occurrence`-th
// command of this operation code, counted from 1 (0: every one without a
// reply of its own).
TWLAPI void TwlTestRecorderAddReply(BYTE opcode, DWORD occurrence, LPCSTR reply);
// Ends now, with the outcome the recorder gave them, the commands of this
// operation code that a delay keeps running (INFINITE included); returns
// how many ended. With an endless delay a test ends a no-wait command
// after as many polls as it likes.
TWLAPI DWORD TwlTestRecorderEndPending(BYTE opcode);
// Another host adapter beside the emulated recorder's, with this
// identifier (at most 16 characters) and maximum-target byte; answers its
// number (1 for the first), or 0xFFFFFFFF when the recorder is not the
// emulated one (TWL_RECORDER=emulated:PATH). Gone at the next reset.
TWLAPI DWORD TwlTestRecorderAddAdapter(LPCSTR identifier, BYTE maxTargets);
// A device at this place of an existing adapter (any but adapter 0, target
// 0): it reports the peripheral device type given and answers as another
// emulated recorder whose INQUIRY text is `inquiry` (as
// TWL_RECORDER_INQUIRY) and whose disc is the file `discPath` (null: no
// disc). It takes the emulated recorder's medium and times, and none of
// the scripted answers, delays and faults; its commands are not logged.
// FALSE when the recorder is not the emulated one or the place is not
// free. Gone at the next reset.
TWLAPI BOOL TwlTestRecorderAddTarget(BYTE adapter, BYTE target, BYTE deviceType, LPCSTR inquiry, LPCSTR discPath);
// The next waited command of this operation code is left unanswered and
// the wait for its completion event ends at once with `outcome`
// (WAIT_OBJECT_0: the event signalled while the command still runs,
// WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED); an abort ends the command.
TWLAPI void TwlTestRecorderSetWaitOutcome(BYTE opcode, DWORD outcome);
// How many commands of this operation code the recorder received.
TWLAPI DWORD TwlTestRecorderCommandCount(BYTE opcode);
// The 16 bytes of P-Q sub-channel that a raw write (write type RAW, 2368
// bytes a block) gave the block at `lba`, lead-in and pregap included;
// FALSE when no raw write reached it.
TWLAPI BOOL TwlTestRecorderSubChannel(LONG lba, BYTE* q);
