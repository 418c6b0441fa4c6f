// The registry: one database shared by every process of the user, so that
// settings written by one program are seen by all at once. Key and value
// names compare without regard to case and keep the case they were created
// with; value types and byte sizes come back exactly as they were written.
// Every change is one transaction: an interrupted write leaves either the old
// state or the new one.
//
// The calls answer a Win32 error code and leave the thread's last error as
// it was. HKEY_CLASSES_ROOT is the classes key of the current user laid over
// the classes key of the machine ("Software\Classes" below each).
#pragma once

#include "types.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef HKEY* PHKEY;

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003Fu
#define MAXIMUM_ALLOWED 0x02000000u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define REG_OPTION_NON_VOLATILE 0x0000u
#define REG_OPTION_VOLATILE 0x0001u

#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

TWLAPI LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
TWLAPI LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
TWLAPI LONG RegCloseKey(HKEY key);
TWLAPI LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);

TWLAPI LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize);
TWLAPI LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
TWLAPI LONG RegDeleteValueA(HKEY key, LPCSTR valueName);

// While the calling thread holds its reads (holds nest), its registry reads
// share one read transaction, left open between them, so that a burst of
// reads (a program's start) does not pay for a transaction each. They see
// the settings as they stood when that transaction began: a write of this
// process, a read of another of its threads, the thread's waits (for
// messages, objects or time) and the last release end it, and what was
// written meanwhile is seen from then on.
TWLAPI void TwlHoldRegistryReads(BOOL hold);

// Why the calling thread's last registry call failed, when the settings
// database was the cause: one or two sentences naming the file and the
// reason ("The settings database /home/u/.config/velbrook/registry.sqlite
// is damaged. It was left as it is: ..."). Empty when that call met no
// fault of the database (it succeeded, or failed for a missing key or
// value). Copies at most `size` - 1 bytes and a zero into `text`; answers
// the length of the whole description.
TWLAPI DWORD TwlGetRegistryFault(LPSTR text, DWORD size);

// Where the registry tells what it could not do for a fault of the
// settings database: that the file cannot be used and why, once it is
// first met, and each value or key a write could not save ("Not saved:
// HKEY_CURRENT_USER\Software\...\Mode. The settings database ... is
// locked by another program."). Each distinct text once a process, at
// most a few dozen. Called on the thread whose call failed, after the
// registry released its locks; null (the default) writes each to standard
// error.
typedef void (*TWLREGISTRYREPORT)(void* context, LPCSTR text);
TWLAPI void TwlSetRegistryReport(TWLREGISTRYREPORT report, void* context);

// From now on this process's registry calls together wait at most
// `milliseconds` for another program that holds the settings database's
// lock, where each call would otherwise wait up to a minute; a call that
// meets the lock once the time is spent fails at once with ERROR_BUSY (and
// a write tells what it did not save). INFINITE lifts the limit. A
// program's ordered exit sets it, so that a database another program keeps
// locked delays the exit by seconds, not minutes.
TWLAPI void TwlLimitRegistryWaits(DWORD milliseconds);

TWLAPI LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                          LPDWORD classLength, PFILETIME lastWriteTime);
TWLAPI LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved,
                          LPDWORD type, LPBYTE data, LPDWORD dataSize);
