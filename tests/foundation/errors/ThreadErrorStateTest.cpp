/*
 * Checks the error record that each thread keeps: a type, a code and a text, set by
 * SetThreadError, thrown as an error object by RaiseThreadError and filled again from such an
 * object by StoreThreadError. The main thread's record lives on from test to test, so a test that
 * needs an untouched one starts a thread of its own, and the others that read the record set it
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/errors/MCIError.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/errors/WinMMError.h"
#include "foundation/runtime/DirectDrawError.h"
#include "foundation/runtime/DirectSoundError.h"
#include "foundation/streams/StreamError.h"

namespace {

// A std::string can't be made from a null pointer, so null shows as "<null>", which also keeps it
// distinct from an empty text.
std::string TextOf(const ThreadErrorState* state) { return state->text ? state->text : "<null>"; }

// Raises the thread's record and hands back what was thrown.
CError* Raise() {
  try {
    RaiseThreadError();
  } catch (CError* error) {
    // The object is on the heap and now belongs to the caller, who ends it with DisposeError.
    return error;
  }
  // Reached only when nothing was thrown; RoundTripOfEveryType asserts against this null before it
  // uses the object.
  return nullptr;
}

}  // namespace

TEST(ThreadErrorState, AFreshThreadHasNoError) {
  std::thread([] {
    const ThreadErrorState* state = GetThreadErrorState();
    EXPECT_EQ(state->type, 0u);
    EXPECT_EQ(state->code, 0u);
    EXPECT_EQ(state->text, nullptr);
  }).join();
}

TEST(ThreadErrorState, FetchingTheRecordKeepsTheLastWin32Error) {
  std::thread([] {
    // Set before the first fetch in a new thread, so that creating the record falls between
    // SetLastError and GetLastError.
    SetLastError(ERROR_ACCESS_DENIED);
    GetThreadErrorState();  // first use creates the record
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  }).join();
}

// Each family is raised as its class with its caption and the record's code
// and text; storing the raised object gives the record the family keeps.
TEST(ThreadErrorState, RoundTripOfEveryType) {
  struct Case {
    DWORD type;
    const CClassRecord* raisedClass;
    const char* caption;
    const char* raisedText;
    DWORD storedType;
    DWORD storedCode;
    const char* storedText;
  };
  // Each row is raised with code 5. Types 2 to 6 have a class that carries the code, so type, code
  // and text come back as they went in. Type 1 and the unknown 7 and 8 are raised as a plain
  // CError, which is stored as type 1, code 0, with caption and text joined: "Error: lost". Type 0
  // is raised with a text of its own instead of "lost".
  const Case cases[] = {
      {0, &CError::ClassRecord, "No Error", "no error occurred", 1, 0, "No Error: no error occurred"},
      {1, &CError::ClassRecord, "Error", "lost", 1, 0, "Error: lost"},
      {2, &CDirectDrawError::ClassRecord, "DirectDraw error", "lost", 2, 5, "lost"},
      {3, &CDirectSoundError::ClassRecord, "DirectSound error", "lost", 3, 5, "lost"},
      {4, &CStreamError::ClassRecord, "Stream Error", "lost", 4, 5, "lost"},
      {5, &CWinMMError::ClassRecord, "Windows Multimedia error", "lost", 5, 5, "lost"},
      {6, &CMCIError::ClassRecord, "Windows MCI error", "lost", 6, 5, "lost"},
      {7, &CError::ClassRecord, "Error", "lost", 1, 0, "Error: lost"},
      {8, &CError::ClassRecord, "Error", "lost", 1, 0, "Error: lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    SetThreadError(c.type, 5, "lost");
    CError* raised = Raise();
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetClassRecord(), c.raisedClass);
    EXPECT_STREQ(raised->GetCaption(), c.caption);
    EXPECT_STREQ(raised->GetText(), c.raisedText);
    EXPECT_TRUE(raised->IsHeapObject());
    // the record is left as it was by raising
    EXPECT_EQ(GetThreadErrorState()->type, c.type);
    EXPECT_EQ(TextOf(GetThreadErrorState()), "lost");

    // Clears the record, so that the values checked below can only come from StoreThreadError.
    SetThreadError(0, 0, nullptr);
    StoreThreadError(raised);
    // Disposed before the record is read: the stored text has to be the record's own copy, not a
    // pointer into the error object.
    DisposeError(raised);
    const ThreadErrorState* stored = GetThreadErrorState();
    EXPECT_EQ(stored->type, c.storedType);
    EXPECT_EQ(stored->code, c.storedCode);
    EXPECT_EQ(TextOf(stored), c.storedText);
  }
}

TEST(ThreadErrorState, RaisedCodesTravelWithTheirClass) {
  SetThreadError(THREAD_ERROR_DIRECTDRAW, 0x88760005u, "lost");
  CError* raised = Raise();
  // Asserted before the cast, since a static_cast to the wrong class would be undefined.
  ASSERT_TRUE(IsKindOf<CDirectDrawError>(raised));
  EXPECT_EQ(static_cast<CDirectDrawError*>(raised)->GetCode(), 0x88760005u);
  DisposeError(raised);

  SetThreadError(THREAD_ERROR_STREAM, 10, nullptr);  // a null text becomes the empty text
  raised = Raise();
  ASSERT_TRUE(IsKindOf<CStreamError>(raised));
  EXPECT_EQ(static_cast<CStreamError*>(raised)->GetCode(), 10u);
  // SetThreadError takes no path, so the raised stream error has an empty one, and its text is the
  // record's, not one looked up for code 10.
  EXPECT_STREQ(static_cast<CStreamError*>(raised)->GetPath(), "");
  EXPECT_STREQ(raised->GetText(), "");
  DisposeError(raised);
}

TEST(ThreadErrorState, StoringAnErrorOutsideTheFamiliesJoinsCaptionAndText) {
  CError error("Ini error", "x");
  StoreThreadError(&error);
  EXPECT_EQ(GetThreadErrorState()->type, 1u);
  EXPECT_EQ(GetThreadErrorState()->code, 0u);
  EXPECT_EQ(TextOf(GetThreadErrorState()), "Ini error: x");

  // A stream error keeps its type and code. Its text already names the path, and no caption is put
  // before it.
  CStreamError stream(10, "/tmp/a.mp3");
  StoreThreadError(&stream);
  EXPECT_EQ(GetThreadErrorState()->type, 4u);
  EXPECT_EQ(GetThreadErrorState()->code, 10u);
  EXPECT_EQ(TextOf(GetThreadErrorState()), "The file was not found. (file path: '/tmp/a.mp3')");
}

TEST(ThreadErrorState, ThreadErrorTextCarriesTheFamilyCaption) {
  // These captions differ from those of the raised classes, for example "MCI error" here against
  // "Windows MCI error" there, so the two sets can't share their strings. Types 0, 1 and 7 get no
  // caption, and a null text counts as empty.
  const struct {
    DWORD type;
    const char* text;
    const char* expected;
  } cases[] = {
      {1, "abc", "abc"},
      {2, "abc", "DirectDraw error: abc"},
      {3, "abc", "DirectSound error: abc"},
      {4, "abc", "Stream error: abc"},
      {5, "abc", "Window Multimedia error: abc"},
      {6, "abc", "MCI error: abc"},
      {7, "abc", "abc"},
      {4, nullptr, "Stream error: "},
      {0, nullptr, ""},
  };
  for (const auto& c : cases) {
    SetThreadError(c.type, 0, c.text);
    EXPECT_STREQ(GetThreadErrorText(), c.expected) << "type " << c.type;
  }
}

TEST(ThreadErrorState, WrapCopyAndPutBack) {
  SetThreadError(1, 0, nullptr);
  // A null text is wrapped as if it were empty, and a null prefix adds nothing.
  WrapThreadErrorText("[", "]");
  EXPECT_EQ(TextOf(GetThreadErrorState()), "[]");
  WrapThreadErrorText(nullptr, "!");
  EXPECT_EQ(TextOf(GetThreadErrorState()), "[]!");

  SetThreadError(5, 7, "saved");
  ThreadErrorState* copy = CopyThreadError();
  SetThreadError(2, 1, "other");
  // Has to come before the copy is freed, because the text passed in is the copy's. The checks
  // after the free show that the record took its own.
  SetThreadError(copy->type, copy->code, copy->text);
  FreeThreadErrorCopy(copy);
  EXPECT_EQ(GetThreadErrorState()->type, 5u);
  EXPECT_EQ(GetThreadErrorState()->code, 7u);
  EXPECT_EQ(TextOf(GetThreadErrorState()), "saved");

  // putting back the record's own text must not read freed memory
  SetThreadError(1, 0, GetThreadErrorState()->text);
  EXPECT_EQ(TextOf(GetThreadErrorState()), "saved");
}

TEST(ThreadErrorState, MiscTexts) {
  EXPECT_STREQ(GetMiscErrorText(0), "no error occurred");
  EXPECT_STREQ(GetMiscErrorText(8), "the specified mixer control is unavailable");
  // Code 9 has no text of its own and takes the fallback, whose wording is compared exactly.
  EXPECT_STREQ(GetMiscErrorText(9), "an unknown err occurred");
  EXPECT_STREQ(GetErrorTypeCaption(7), "");
}

TEST(ThreadErrorState, RecordsOfThreadsAreTheirOwnAndOutliveThem) {
  SetThreadError(1, 0, "main");
  ThreadErrorState* other = nullptr;
  std::thread([&other] {
    SetThreadError(6, 3, "worker");
    // The join below makes this write visible to the main thread before it reads the pointer.
    other = GetThreadErrorState();
  }).join();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, GetThreadErrorState());
  EXPECT_EQ(TextOf(other), "worker");  // still readable after the thread ended
  EXPECT_EQ(TextOf(GetThreadErrorState()), "main");
}
