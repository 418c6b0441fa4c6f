/*
 * Turns the records of a fatal exception into one report text and hands it to the sink.
 * WriteCrashReport puts the parts in order: address and module, the exception in words, its
 * parameters and flags, then those sections of the processor context that the context marks as
 * filled. All the helpers append to the same CReportText, which lies over a single static buffer,
 * so two reports must not be built at once. The finished text goes to the virtual WriteReportText,
 * where the kind of sink decides how it is written.
 */
#include "foundation/log/CrashReport.h"

#include <cstring>
#include <initializer_list>

#include "foundation/log/Log.h"
#include "foundation/log/ReportText.h"

namespace {

struct ExceptionCodeRow {
  DWORD code;
  const char* text;
};

// Constant data, so a lookup needs no setup at run time. A code missing here still gets a report,
// with the fallback text of GetExceptionCodeText.
constexpr ExceptionCodeRow kExceptionTexts[] = {
    {0x80000002, "The thread tried to read or write data that is misaligned on hardware that does not provide "
                 "alignment. For example, 16-bit values must be aligned on 2-byte boundaries; 32-bit values on "
                 "4-byte boundaries, and so on."},
    {0x80000003, "A breakpoint was encountered."},
    {0x80000004, "A trace trap or other single-instruction mechanism signaled that one instruction has been "
                 "executed."},
    {0xC0000005, "The thread tried to read from or write to a virtual address for which it does not have the "
                 "appropriate access."},
    {0xC0000006, "The thread tried to access a page that was not present, and the system was unable to load the "
                 "page. For example, this exception might occur if a network connection is lost while running a "
                 "program over the network."},
    {0xC000001D, "The thread tried to execute an invalid instruction."},
    {0xC0000025, "The thread tried to continue execution after a noncontinuable exception occurred."},
    {0xC0000026, "An exception handler returned an invalid disposition to the exception dispatcher. Programmers "
                 "using a high-level language such as C should never encounter this exception."},
    {0xC000008C, "The thread tried to access an array element that is out of bounds and the underlying hardware "
                 "supports bounds checking."},
    {0xC000008D, "One of the operands in a floating-point operation is denormal. A denormal value is one that is "
                 "too small to represent as a standard floating-point value."},
    {0xC000008E, "The thread tried to divide a floating-point value by a floating-point divisor of zero."},
    {0xC000008F, "The result of a floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090, "This exception represents any floating-point exception not included in this list."},
    {0xC0000091, "The exponent of a floating-point operation is greater than the magnitude allowed by the "
                 "corresponding type."},
    {0xC0000092, "The stack overflowed or underflowed as the result of a floating-point operation."},
    {0xC0000093, "The exponent of a floating-point operation is less than the magnitude allowed by the "
                 "corresponding type."},
    {0xC0000094, "The thread tried to divide an integer value by an integer divisor of zero."},
    {0xC0000095, "The result of an integer operation caused a carry out of the most significant bit of the "
                 "result."},
    {0xC0000096, "The thread tried to execute an instruction whose operation is not allowed in the current "
                 "machine mode."},
    {0xC00000FD, "The thread used up its stack."},
};

// For this code Windows defines the first two parameters: the kind of access (0 for a read) and
// the address that was accessed.
constexpr DWORD kAccessViolation = 0xC0000005;

// A report is a few kilobytes; the largest part is the 512-byte register
// dump written as text.
constexpr size_t kReportCapacity = 16384;
// Static, so the report takes neither heap memory nor 16 KiB of a stack that may already be used
// up.
char reportBuffer[kReportCapacity];

// All bits of the section must be present, since the x86 section flags share a processor bit. With
// only CONTEXT_CONTROL (0x00010001) set, the test for CONTEXT_INTEGER (0x00010002) leaves
// 0x00010000; a plain nonzero test would take that as a match.
bool Selects(const CONTEXT& context, DWORD section) { return (context.ContextFlags & section) == section; }

// Takes 64 bits so that 32-bit registers and pointer-sized parameters can use the same routine.
// The label may be empty, as it is for exception parameters.
void Line(CReportText& out, const char* label, uint64_t value) {
  out.Append(label);
  out.Append("0x");
  out.AppendHex(value, 8);
  out.Append("\n");
}

// An address the processor did not tell (0, or all bits set in 32 or 64
// bits) is shown as the fixed unknown address.
bool IsUnknownAddress(ULONG_PTR address) {
  // In a 32-bit build the last two comparisons are the same; in a 64-bit build they tell the two
  // widths apart.
  return address == 0 || address == 0xFFFFFFFFu || address == static_cast<ULONG_PTR>(-1);
}

// Writes nothing, not even the title, for an exception without parameters. An access violation has
// its first two parameters put into words; those of other exceptions are listed as plain numbers.
void AppendParameters(CReportText& out, const EXCEPTION_RECORD& record) {
  // The count comes from the faulting side; never read past the array.
  const DWORD count = record.NumberParameters < EXCEPTION_MAXIMUM_PARAMETERS ? record.NumberParameters
                                                                             : EXCEPTION_MAXIMUM_PARAMETERS;
  if (count == 0) return;
  out.Append("Additional Information:\n");
  DWORD first = 0;
  if (record.ExceptionCode == kAccessViolation && count >= 2) {
    const ULONG_PTR address = record.ExceptionInformation[1];
    if (IsUnknownAddress(address)) {
      out.Append("Attempted to read/write at 0x00000000\n");
    } else {
      out.Append(record.ExceptionInformation[0] != 0 ? "Attempted to write at " : "Attempted to read at ");
      // Ends the line begun above: the empty label puts the address right after "at ".
      Line(out, "", address);
    }
    // The two parameters already shown in words are left out of the list below. With a count of 2
    // the loop then prints nothing; with 3 it prints the last one.
    first = 2;
  }
  for (DWORD i = first; i < count; ++i) Line(out, "", record.ExceptionInformation[i]);
  out.Append("\n");
}

// Compares the whole value and not single bits, so the noncontinuable flag together with another
// bit is shown as a number and no bit is lost.
void AppendFlags(CReportText& out, DWORD flags) {
  if (flags == 0) {
    out.Append("The exception is continuable.");
  } else if (flags == EXCEPTION_NONCONTINUABLE) {
    out.Append("The exception is noncontinuable.");
  } else {
    out.Append("Unknown exception flags: 0x");
    out.AppendHex(flags, 8);
  }
  out.Append("\n\n");
}

// Exactly ten bytes are copied because the registers lie packed in the save area; a long double
// takes more room in memory, and copying its full size would read into the next register.
// Narrowing to double costs some precision, and a value beyond the range of double does not stay
// finite.
double X87RegisterValue(const BYTE* bytes) {
  long double value = 0;
  std::memcpy(&value, bytes, 10);  // the 80-bit extended format of long double
  return static_cast<double>(value);
}

struct RegisterLine {
  const char* label;
  uint64_t value;
};

// A block of registers under its title, one a line, and an empty line.
void AppendRegisters(CReportText& out, const char* title, std::initializer_list<RegisterLine> registers) {
  out.Append(title);
  for (const RegisterLine& line : registers) Line(out, line.label, line.value);
  out.Append("\n");
}

// The context record has no fields for Dr4 and Dr5, hence the gap in the numbering.
void AppendDebugRegisters(CReportText& out, const CONTEXT& c) {
  AppendRegisters(out, "Debug Registers:\n",
                  {{"Dr0: ", c.Dr0},
                   {"Dr1: ", c.Dr1},
                   {"Dr2: ", c.Dr2},
                   {"Dr3: ", c.Dr3},
                   {"Dr6: ", c.Dr6},
                   {"Dr7: ", c.Dr7}});
}

// Writes its lines itself instead of using AppendRegisters, which would put an empty line after
// the first block, while here the register values and Cr0NpxState still belong to the same
// section.
void AppendFloatingPoint(CReportText& out, const CONTEXT& c) {
  const FLOATING_SAVE_AREA& f = c.FloatSave;
  out.Append("Floating Point State:\n");
  // The first element names its type so that the type of the list can be deduced; the others can
  // then be plain braces.
  for (const RegisterLine& line : {RegisterLine{"Control:      ", f.ControlWord},
                                   {"Status:       ", f.StatusWord},
                                   {"Tag:          ", f.TagWord},
                                   {"ErrorOffset:  ", f.ErrorOffset},
                                   {"DataOffset:   ", f.DataOffset},
                                   {"DataSelector: ", f.DataSelector}})
    Line(out, line.label, line.value);
  out.Append("Registers:\n");
  for (int i = 0; i < 8; ++i) {
    out.Append("  ");
    out.AppendDecimal(i);
    out.Append(": ");
    // Register i starts at byte 10 * i, so register 7 takes bytes 70 to 79 of the 80-byte area.
    out.AppendScientific(X87RegisterValue(f.RegisterArea + 10 * i));
    out.Append("\n");
  }
  Line(out, "Cr0NpxState: ", f.Cr0NpxState);
  out.Append("\n");
}

// CS and SS are missing here because Windows counts them as control registers;
// AppendControlRegisters shows them.
void AppendSegmentRegisters(CReportText& out, const CONTEXT& c) {
  AppendRegisters(out, "Segment registers:\n",
                  {{"GS: ", c.SegGs},
                   {"FS: ", c.SegFs},
                   {"ES: ", c.SegEs},
                   {"DS: ", c.SegDs}});
}

void AppendIntegerRegisters(CReportText& out, const CONTEXT& c) {
  AppendRegisters(out, "Integer registers:\n",
                  {{"EAX: ", c.Eax},
                   {"EBX: ", c.Ebx},
                   {"ECX: ", c.Ecx},
                   {"EDX: ", c.Edx},
                   {"EDI: ", c.Edi},
                   {"ESI: ", c.Esi}});
}

void AppendControlRegisters(CReportText& out, const CONTEXT& c) {
  AppendRegisters(out, "Control registers:\n",
                  {{"EBP:    ", c.Ebp},
                   {"EIP:    ", c.Eip},
                   {"ESP:    ", c.Esp},
                   {"SegCS:  ", c.SegCs},
                   {"SegSS:  ", c.SegSs},
                   {"EFlags: ", c.EFlags}});
}

void AppendExtendedRegisters(CReportText& out, const CONTEXT& c) {
  out.Append("Extended registers:");
  // Dumps the area as bytes, 16 to a line in groups of four: a line break comes before bytes 0,
  // 16, 32 and so on, a space before bytes 4, 8 and 12 of a line. The break before byte 0 also
  // ends the title line.
  for (int i = 0; i < MAXIMUM_SUPPORTED_EXTENSION; ++i) {
    if (i % 16 == 0) {
      out.Append("\n");
    } else if (i % 4 == 0) {
      out.Append(" ");
    }
    out.AppendHex(c.ExtendedRegisters[i], 2);
  }
  out.Append("\n\n");
}

// Fields of a section whose flag is missing were not filled in, so printing them would show
// meaningless numbers.
void AppendContext(CReportText& out, const CONTEXT& c) {
  if (Selects(c, CONTEXT_DEBUG_REGISTERS)) AppendDebugRegisters(out, c);
  if (Selects(c, CONTEXT_FLOATING_POINT)) AppendFloatingPoint(out, c);
  if (Selects(c, CONTEXT_SEGMENTS)) AppendSegmentRegisters(out, c);
  if (Selects(c, CONTEXT_INTEGER)) AppendIntegerRegisters(out, c);
  if (Selects(c, CONTEXT_CONTROL)) AppendControlRegisters(out, c);
  if (Selects(c, CONTEXT_EXTENDED_REGISTERS)) AppendExtendedRegisters(out, c);
}

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed.
const char* GetExceptionCodeText(DWORD code) {
  for (const auto& row : kExceptionTexts)
    if (row.code == code) return row.text;
  return "Unknown exception code.";
}

void CLog::WriteCrashReport(const struct _EXCEPTION_POINTERS* exception, const char* moduleName, const void* moduleBase,
                            DWORD severity) {
  // Without an exception record there is nothing to report. A missing context record is accepted
  // further down: the report then ends after the "Context:" title.
  if (!exception || !exception->ExceptionRecord) return;
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  CReportText out(reportBuffer, sizeof reportBuffer);
  out.Append("\n\nFatal Exception at 0x");
  out.AppendHex(reinterpret_cast<uintptr_t>(record.ExceptionAddress), 8);
  out.Append(" (");
  out.Append(moduleName ? moduleName : "unknown module");
  out.Append(", base address: 0x");
  out.AppendHex(reinterpret_cast<uintptr_t>(moduleBase), 8);
  out.Append("):\n\n");
  out.Append(GetExceptionCodeText(record.ExceptionCode));
  out.Append("\n\n");
  AppendParameters(out, record);
  AppendFlags(out, record.ExceptionFlags);
  out.Append("Context:\n\n");
  if (exception->ContextRecord) AppendContext(out, *exception->ContextRecord);
  WriteReportText(out.GetText(), severity);
}
