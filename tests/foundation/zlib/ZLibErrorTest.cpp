// The texts of zlib failures: each result in the context of each call,
// looked up by key with its English default.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "foundation/runtime/ClassManager.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/zlib/ZLibError.h"

namespace {

// One lookup: a zlib result and the call it came from select a key, and the text is what the key
// yields when no provider translates it. The same result can read differently by call: Z_BUF_ERROR
// speaks of output memory in context 5, of a flush in context 11, and shows just its own name in
// context 4.
struct CodeTextCase {
  INT result;
  // The number of the call that failed; the tests below show 2 for kDeflate and 5 for kInflate.
  DWORD context;
  const char* key;
  const char* text;
};

// Every row of the text table, the contexts that share a row included.
const CodeTextCase kCodeTexts[] = {
    {Z_OK, 5, "CZLibError.Z_OK", "No error occurred"},
    {Z_STREAM_END, 2, "CZLibError.Z_STREAM_END", "End of stream reached"},
    {Z_NEED_DICT, 5, "CZLibError.Z_NEED_DICT", "Dictionary needed"},
    {Z_ERRNO, 0, "CZLibError.Z_ERRNO", "File system error"},
    {Z_STREAM_ERROR, 1, "CZLibError.Z_STREAM_ERROR.CompLevel", "Invalid compression level"},
    {Z_STREAM_ERROR, 9, "CZLibError.Z_STREAM_ERROR.DeflateDict",
     "An invalid parameter was passed to deflateSetDictionary or the stream state as inconsistent"},
    {Z_STREAM_ERROR, 10, "CZLibError.Z_STREAM_ERROR.InflateDict",
     "An invalid parameter was passed to inflateSetDictionary or the stream state as inconsistent"},
    {Z_STREAM_ERROR, 2, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 3, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 5, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 6, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 7, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 8, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 11, "CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state"},
    {Z_STREAM_ERROR, 4, "CZLibError.Z_STREAM_ERROR.UnknownContext", "Z_STREAM_ERROR"},
    {Z_STREAM_ERROR, 0, "CZLibError.Z_STREAM_ERROR.UnknownContext", "Z_STREAM_ERROR"},
    {Z_DATA_ERROR, 3, "CZLibError.Z_DATA_ERROR.deflateEnd",
     "Stream was freed prematurely (some input or output was discarded)"},
    {Z_DATA_ERROR, 5, "CZLibError.Z_DATA_ERROR.inflate", "Input data is corrupted"},
    {Z_DATA_ERROR, 10, "CZLibError.Z_DATA_ERROR.inflateSetDict",
     "An invalid dictionary was passed to inflateSetDictionary."},
    {Z_DATA_ERROR, 11, "CZLibError.Z_DATA_ERROR.inflateSync", "No flush point has been found"},
    {Z_DATA_ERROR, 6, "CZLibError.Z_DATA_ERROR.UnknownContext", "Z_DATA_ERROR"},
    {Z_MEM_ERROR, 1, "CZLibError.Z_MEM_ERROR", "Not enough memory"},
    {Z_BUF_ERROR, 2, "CZLibError.Z_BUF_ERROR.deflate",
     "No progress possible (no input data available or no output memory left)"},
    {Z_BUF_ERROR, 5, "CZLibError.Z_BUF_ERROR.inflate",
     "No progress possible (no input data available or not enough output memory left)"},
    {Z_BUF_ERROR, 11, "CZLibError.Z_BUF_ERROR.inflateSync", "Flush error: no more input was provided"},
    {Z_BUF_ERROR, 4, "CZLibError.Z_BUF_ERROR.UnknownContext", "Z_BUF_ERROR"},
    {Z_VERSION_ERROR, 4, "CZLibError.Z_VERSION_ERROR", "Invalid ZLib version"},
    {-7, 0, "CZLibError.Unknown", "An unknown error occurred."},
    {3, 5, "CZLibError.Unknown", "An unknown error occurred."},
};

// Names the row in a failure message, since many rows share one text.
std::string Describe(const CodeTextCase& c) {
  return "result " + std::to_string(c.result) + " in context " + std::to_string(c.context);
}

// Answers every key with the key itself, to show which key a text came from.
class KeyEchoProvider : public CTextProvider {
 public:
  // Ignores the English default and hands back the caller's own pointer, so the result lives
  // exactly as long as the key does.
  const char* Lookup(const char* key, const char*) override { return key; }
};

// Runs with no provider set, so the defaults come through. The tests that install a provider have
// to remove it again for this to hold in whatever order they run.
TEST(ZLibError, EachResultInEachContextHasItsDefaultText) {
  for (const CodeTextCase& c : kCodeTexts) EXPECT_STREQ(CZLibError::GetCodeText(c.result, c.context), c.text) << Describe(c);
}

TEST(ZLibError, EachTextIsLookedUpByItsKey) {
  KeyEchoProvider provider;
  // The localizer is shared by the whole process and now refers to a local object, so it must be
  // reset before this test returns. The checks in between are EXPECTs, which carry on after a
  // failure and still reach the reset.
  GetLocalizer().SetProvider(&provider);
  for (const CodeTextCase& c : kCodeTexts) EXPECT_STREQ(CZLibError::GetCodeText(c.result, c.context), c.key) << Describe(c);
  // The caption goes through the localizer as well, and this error is built while the provider is
  // in place.
  EXPECT_STREQ(CZLibError(Z_DATA_ERROR, nullptr, 5).GetCaption(), "CZLibError.Caption");
  GetLocalizer().SetProvider(nullptr);
}

// A message passed to the constructor wins over the table; a null one falls back to the text for
// the result and context. With Z_DATA_ERROR from inflate that is "incorrect header check" in one
// case and "Input data is corrupted" in the other.
TEST(ZLibError, TextIsZlibsMessageWhenGivenElseTheTableText) {
  const CZLibError withoutMessage(Z_DATA_ERROR, nullptr, CZLibError::kInflate);
  EXPECT_STREQ(withoutMessage.GetCaption(), "ZLib Error");
  EXPECT_STREQ(withoutMessage.GetText(), "Input data is corrupted");
  EXPECT_EQ(withoutMessage.GetResult(), Z_DATA_ERROR);
  EXPECT_EQ(withoutMessage.GetContext(), 5u);

  const CZLibError withMessage(Z_DATA_ERROR, "incorrect header check", CZLibError::kInflate);
  EXPECT_STREQ(withMessage.GetText(), "incorrect header check");

  // An error built without arguments reads as Z_OK in context 0.
  const CZLibError empty;
  EXPECT_STREQ(empty.GetText(), "No error occurred");
  EXPECT_EQ(empty.GetResult(), 0);
  EXPECT_EQ(empty.GetContext(), 0u);
}

TEST(ZLibError, CloneKeepsCaptionTextAndBothCodes) {
  KeyEchoProvider provider;
  // Built before the provider is set, so its caption is the English one. A clone that looked its
  // caption up again would get "CZLibError.Caption" instead.
  CZLibError* original = new CZLibError(Z_BUF_ERROR, "buffer error", CZLibError::kDeflate);
  // Texts fetched now would differ: the clone must copy, not rebuild.
  GetLocalizer().SetProvider(&provider);
  CError* copy = original->Clone();
  GetLocalizer().SetProvider(nullptr);
  // Stops the test on a wrong class, because the casts below rely on it.
  ASSERT_TRUE(IsKindOf<CZLibError>(copy));
  EXPECT_TRUE(copy->IsHeapObject());
  EXPECT_STREQ(copy->GetCaption(), "ZLib Error");
  EXPECT_STREQ(copy->GetText(), "buffer error");
  EXPECT_EQ(static_cast<CZLibError*>(copy)->GetResult(), Z_BUF_ERROR);
  // Context 2 is kDeflate, copied along with the result.
  EXPECT_EQ(static_cast<CZLibError*>(copy)->GetContext(), 2u);
  // The clone and the original are separate objects, each disposed of once.
  DisposeError(copy);
  DisposeError(original);
}

// Finds the class by its name alone and builds an object through the record, without naming the
// type in a constructor call.
TEST(ZLibError, RegisteredAsACreatableError) {
  const CClassRecord* record = GetClassManager().FindClass("CZLibError");
  ASSERT_NE(record, nullptr);
  // The record's line of base classes must lead to CError; the casts of the created object below
  // depend on that.
  EXPECT_TRUE(record->IsDerivedFrom(&CError::ClassRecord));
  ASSERT_NE(record->create, nullptr);
  CTypedObject* made = record->create();
  // The create function passes no arguments, so the object has the same text as a default-built
  // error.
  EXPECT_STREQ(static_cast<CError*>(made)->GetText(), "No error occurred");
  DisposeError(static_cast<CError*>(made));

  // The compression wrapper is registered as well and can also be created by name.
  const CClassRecord* wrapper = GetClassManager().FindClass("CZLib");
  ASSERT_NE(wrapper, nullptr);
  EXPECT_NE(wrapper->create, nullptr);
}

}  // namespace
