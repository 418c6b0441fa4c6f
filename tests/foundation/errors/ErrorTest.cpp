/*
 * Checks the life of error objects, which are thrown and caught as pointers and released with
 * DisposeError. An error made by CError's own operator new carries a heap flag, and DisposeError
 * leaves errors without it alone. The allocation leaves a mark on its thread that the next
 * constructor there takes up, so several tests look for marks that leak to another thread or
 * outlive a failure. The others cover the shared out-of-memory error, cloning, localized texts and
 * class records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "CountingNew.h"
#include "foundation/runtime/DirectDrawError.h"
#include "foundation/runtime/DirectSoundError.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/MemoryError.h"
#include "support/LocalTexts.h"

// Huge allocations must come back null here, as they do without a
// sanitizer, so that the out-of-memory path can be shown.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// An error too large to allocate.
class CHugeError : public CError {
 public:
  CHugeError() : CError("never", "built") {}
  // 2 to the 45th bytes are 32 TiB, more than the allocator can give. The size_t matters, as
  // shifting a plain int that far is undefined.
  char payload[size_t(1) << 45];
};

TEST(Error, HeapFlagIsSetOnlyForErrorsMadeByTheErrorAllocator) {
  CError* thrown = new CError("Caption", "Text");
  EXPECT_TRUE(thrown->IsHeapObject());
  CError local("Caption", "Text");
  EXPECT_FALSE(local.IsHeapObject());
  static CError staticError("Caption", "Text");
  EXPECT_FALSE(staticError.IsHeapObject());
  // The flag tells how the copy was made and is not taken over from the original: a clone of a
  // local error is a heap object.
  CError* clone = local.Clone();
  EXPECT_TRUE(clone->IsHeapObject());
  DisposeError(clone);
  DisposeError(thrown);
  DisposeError(&local);  // not a heap object: left alone
  EXPECT_EQ(local.GetText(), "Text");
}

TEST(Error, AllocationOnOneThreadDoesNotMarkErrorsOfAnother) {
  // Allocates without constructing, so the mark stays pending on this thread while the other one
  // builds its error.
  void* memory = CError::operator new(sizeof(CError));
  ASSERT_NE(memory, nullptr);
  // Starts as true so that the check fails if the thread never stores its result.
  bool otherThreadsFlag = true;
  std::thread other([&] {
    CError error("Caption", "Text");
    otherThreadsFlag = error.IsHeapObject();
  });
  other.join();
  EXPECT_FALSE(otherThreadsFlag);
  // The global placement new bypasses CError's allocator, so the flag can only come from the mark
  // left by the allocation above.
  CError* error = ::new (memory) CError("Caption", "Text");
  EXPECT_TRUE(error->IsHeapObject());
  DisposeError(error);
}

TEST(Error, ConstructorThatThrowsLeavesNoMarkBehind) {
  auto failingCaption = []() -> CStr { throw 42; };
  // The memory is allocated before the arguments are evaluated, so the exception arrives with the
  // mark set and no constructor to take it up. Releasing the memory has to clear it.
  EXPECT_THROW((void)new CError(failingCaption(), "Text"), int);
  CError next("Caption", "Text");
  EXPECT_FALSE(next.IsHeapObject());
}

TEST(Error, BuildingAnErrorKeepsTheLastWin32Error) {
  SetLastError(ERROR_SHARING_VIOLATION);
  CError* heap = new CMemoryError;
  CError local("Caption", "Text");
  CDirectSoundError sound("Caption", "Text", 0x88780078);
  CError* clone = sound.Clone();
  // Read before the errors are disposed of, as only building and cloning are promised to keep the
  // value.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  DisposeError(clone);
  DisposeError(heap);
}

TEST(Error, OutOfMemoryErrorIsThrownWithoutAllocatingAndSurvivesItsCatcher) {
  // The second round shows that disposing of the shared error in the first did not destroy it.
  for (int round = 0; round < 2; ++round) {
    NewCounter counter;
    try {
      ThrowMemoryError();
    } catch (CError* error) {
      EXPECT_EQ(error, &GetOutOfMemoryError());
      EXPECT_TRUE(IsKindOf<CMemoryError>(error));
      EXPECT_FALSE(error->IsHeapObject());
      EXPECT_EQ(error->GetCaption(), "Memory error");
      EXPECT_EQ(error->GetText(), "Not enough memory.");
      DisposeError(error);
    }
    // Covers the throw, the text checks and the disposal: none of them may allocate when memory
    // has run out.
    EXPECT_EQ(counter.Allocations(), 0);
  }
}

TEST(Error, ThrowerWithoutMemoryThrowsTheOutOfMemoryError) {
  try {
    // The allocation returns null, so CHugeError is never built and the shared error is thrown in
    // its place.
    ThrowError<CHugeError>();
  } catch (CMemoryError* error) {
    EXPECT_EQ(error, &GetOutOfMemoryError());
  }
  CError next("Caption", "Text");
  EXPECT_FALSE(next.IsHeapObject());  // the failed allocation left no mark
}

TEST(Error, ThrownErrorIsCaughtAsItsClassAndAsCError) {
  try {
    ThrowError<CDirectDrawError>("DirectDraw error", "Surface lost.", 0x887601C2u);
  } catch (CError* error) {
    // Must be an ASSERT: the cast below is valid only for this class.
    ASSERT_TRUE(IsKindOf<CDirectDrawError>(error));
    EXPECT_EQ(static_cast<CDirectDrawError*>(error)->GetCode(), 0x887601C2u);
    EXPECT_EQ(error->GetCaption(), "DirectDraw error");
    EXPECT_TRUE(error->IsHeapObject());
    DisposeError(error);
  }
}

TEST(Error, CloneKeepsTheClassOnlyWhereTheClassClonesItself) {
  CMemoryError memory("Memory error", "Not enough memory.");
  CError* memoryCopy = memory.Clone();
  EXPECT_EQ(memoryCopy->GetClassRecord(), &CMemoryError::ClassRecord);
  EXPECT_EQ(memoryCopy->GetCaption(), memory.GetCaption());
  EXPECT_EQ(memoryCopy->GetText(), memory.GetText());
  EXPECT_TRUE(memoryCopy->IsHeapObject());
  DisposeError(memoryCopy);

  // These two classes do not override cloning, so the copy is a plain CError that keeps the
  // caption and text but loses the code.
  for (CError* error : {static_cast<CError*>(new CDirectDrawError("A", "B", 1)),
                        static_cast<CError*>(new CDirectSoundError("A", "B", 2))}) {
    CError* copy = error->Clone();
    EXPECT_EQ(copy->GetClassRecord(), &CError::ClassRecord);
    EXPECT_EQ(copy->GetCaption(), "A");
    EXPECT_EQ(copy->GetText(), "B");
    DisposeError(copy);
    DisposeError(error);
  }
}

TEST(Error, MemoryErrorTextsComeFromTheLocalizer) {
  // Only the text has an entry, so the caption falls back to its built-in English.
  const twltest::LocalTexts texts{{"CMemoryError.Text", "Kein Speicher."}};
  CMemoryError error;
  EXPECT_EQ(error.GetCaption(), "Memory error");
  EXPECT_EQ(error.GetText(), "Kein Speicher.");
}

TEST(Error, RegisteredUnderCError) {
  for (const CClassRecord* record :
       {&CMemoryError::ClassRecord, &CDirectDrawError::ClassRecord, &CDirectSoundError::ClassRecord}) {
    EXPECT_TRUE(record->IsDerivedFrom(&CError::ClassRecord)) << record->className;
    EXPECT_EQ(record->depth, 3u) << record->className;
  }
  std::unique_ptr<CTypedObject> made(CError::ClassRecord.create());
  ASSERT_TRUE(IsKindOf<CError>(made.get()));
  // Creation through the class record also goes through the error allocator, so such an error can
  // be disposed of like a thrown one.
  EXPECT_TRUE(static_cast<CError*>(made.get())->IsHeapObject());
}

}  // namespace
