// The DirectDraw and DirectSound loaders: the entry points of the
// stand-ins, the error of each missing part under its key, and that a
// failed load leaves nothing behind, so that the next one starts over.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "display/directx/DirectDrawLoader.h"
#include "display/directx/DirectSoundLoader.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Localizer.h"
#include "support/LocalTexts.h"
#include "twlwin/testing.h"

namespace {

// The texts of a caught error; both are empty when the load threw nothing, which the tests take as
// success.
struct Failure {
  std::string caption;
  std::string text;
};

// Runs the load; the error it throws, or empty texts.
template <typename Loader>
Failure LoadOnce(Loader& loader) {
  try {
    loader.Load();
  } catch (CError* error) {
    // The texts are copied into strings of their own first, because the error is disposed of
    // before the function returns.
    Failure failure{error->GetCaption().c_str(), error->GetText().c_str()};
    DisposeError(error);
    return failure;
  }
  return {};
}

// One part to take away and what the loader must then say: `text` without a translation, `key` as
// the name under which a translation is looked up.
struct MissingRow {
  const char* library;
  const char* hiddenExport;  // null: the whole library is missing
  const char* key;
  const char* text;
};

// The hidden export carries the A of the ANSI version, while the message names the function
// without it; the two must not be brought into line.
const MissingRow kDirectDrawRows[] = {
    {"ddraw.dll", nullptr, "CDirectDrawLoader.NoDirectDrawDLL", "Unable to load 'ddraw.dll'."},
    {"ddraw.dll", "DirectDrawCreate", "CDirectDrawLoader.NoDirectDrawCreate",
     "Unable to find 'DirectDrawCreate' function in ddraw.dll."},
    {"ddraw.dll", "DirectDrawCreateClipper", "CDirectDrawLoader.NoDirectDrawCreateClipper",
     "Unable to find 'DirectDrawCreateClipper' function in ddraw.dll."},
    {"ddraw.dll", "DirectDrawEnumerateA", "CDirectDrawLoader.NoDirectDrawEnumerate",
     "Unable to find 'DirectDrawEnumerate' function in ddraw.dll."},
};

// The key for the library has another prefix than the keys for the exports. The translated run
// finds its text only under exactly this spelling.
const MissingRow kDirectSoundRows[] = {
    {"dsound.dll", nullptr, "CDirectDounsLoader.NoDirectSound", "Unable to load 'dsound.dll'."},
    {"dsound.dll", "DirectSoundCreate", "CDirectSoundLoader.NoDirectSoundCreate",
     "Unable to find 'DirectSoundCreate' function in dsound.dll."},
    {"dsound.dll", "DirectSoundEnumerateA", "CDirectSoundLoader.NoDirectSoundEnumerate",
     "Unable to find 'DirectSoundEnumerate' function in dsound.dll."},
};

// Hiding is not tied to a loader object, so each call with TRUE needs one with FALSE for the same
// row, or later loads fail too.
void Hide(const MissingRow& row, BOOL hidden) {
  if (row.hiddenExport)
    TwlTestHideSystemExport(row.library, row.hiddenExport, hidden);
  else
    TwlTestHideSystemLibrary(row.library, hidden);
}

// Each missing part fails the load with its text; once it is back, the
// next load starts over and takes every entry point.
template <typename Loader>
void CheckMissingParts(std::span<const MissingRow> rows, bool translated) {
  for (const MissingRow& row : rows) {
    SCOPED_TRACE(std::string(row.library) + " " + (row.hiddenExport ? row.hiddenExport : "(library)"));
    // A new loader for each row: one that has loaded does not ask for the library again and would
    // miss the next hidden part.
    Loader loader;
    Hide(row, TRUE);
    const Failure failure = LoadOnce(loader);
    // Put back before the second load below, which must find everything.
    Hide(row, FALSE);
    EXPECT_EQ(failure.caption, translated ? "caption" : "Fatal error");
    // In the translated run each key is its own translation, so the text that comes back names the
    // key the loader looked up.
    EXPECT_EQ(failure.text, translated ? row.key : row.text);
    // Holds also for the rows where the library itself was found and only one of its exports is
    // missing.
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(LoadOnce(loader).text, "") << "loaded again";
    EXPECT_TRUE(loader.IsLoaded());
  }
}

TEST(DirectXLoaders, TheDirectDrawLoaderTakesItsThreeEntryPointsOnce) {
  CDirectDrawLoader loader;
  EXPECT_EQ(loader.GetDirectDrawCreate(), nullptr);
  // An ASSERT, since the calls below go through the pointers that the load fills in.
  ASSERT_EQ(LoadOnce(loader).text, "");
  ASSERT_NE(loader.GetDirectDrawCreate(), nullptr);
  ASSERT_NE(loader.GetDirectDrawCreateClipper(), nullptr);
  ASSERT_NE(loader.GetDirectDrawEnumerate(), nullptr);

  int devices = 0;
  // The lambda captures nothing, so it converts to a plain callback; the counter travels through
  // the context pointer, and TRUE asks for the next device.
  EXPECT_EQ(loader.GetDirectDrawEnumerate()(
                [](GUID*, LPSTR, LPSTR, LPVOID context) -> BOOL {
                  ++*static_cast<int*>(context);
                  return TRUE;
                },
                &devices),
            DD_OK);
  EXPECT_EQ(devices, 1);
  LPDIRECTDRAW directDraw = nullptr;
  ASSERT_EQ(loader.GetDirectDrawCreate()(nullptr, &directDraw, nullptr), DD_OK);
  directDraw->Release();
  LPDIRECTDRAWCLIPPER clipper = nullptr;
  ASSERT_EQ(loader.GetDirectDrawCreateClipper()(0, &clipper, nullptr), DD_OK);
  clipper->Release();

  TwlTestHideSystemLibrary("ddraw.dll", TRUE);
  EXPECT_EQ(LoadOnce(loader).text, "") << "loaded once: the library is not asked again";
  // Put back for the tests that follow in the same process.
  TwlTestHideSystemLibrary("ddraw.dll", FALSE);
}

TEST(DirectXLoaders, TheDirectSoundLoaderTakesBothEntryPointsOnce) {
  CDirectSoundLoader loader;
  EXPECT_EQ(loader.GetDirectSoundCreate(), nullptr);
  ASSERT_EQ(LoadOnce(loader).text, "");
  ASSERT_NE(loader.GetDirectSoundCreate(), nullptr);
  ASSERT_NE(loader.GetDirectSoundEnumerate(), nullptr);

  int devices = 0;
  EXPECT_EQ(loader.GetDirectSoundEnumerate()(
                [](LPGUID, LPCSTR, LPCSTR, LPVOID context) -> BOOL {
                  ++*static_cast<int*>(context);
                  return TRUE;
                },
                &devices),
            DS_OK);
  // Only a lower bound, where the DirectDraw test expects exactly one device.
  EXPECT_GE(devices, 1);

  TwlTestHideSystemLibrary("dsound.dll", TRUE);
  EXPECT_EQ(LoadOnce(loader).text, "") << "loaded once: the library is not asked again";
  TwlTestHideSystemLibrary("dsound.dll", FALSE);
}

TEST(DirectXLoaders, AMissingPartOfDirectDrawFailsWithItsTextAndIsForgotten) {
  CheckMissingParts<CDirectDrawLoader>(kDirectDrawRows, false);
}

TEST(DirectXLoaders, AMissingPartOfDirectSoundFailsWithItsTextAndIsForgotten) {
  CheckMissingParts<CDirectSoundLoader>(kDirectSoundRows, false);
}

TEST(DirectXLoaders, TheErrorsAreTranslatedUnderTheirKeys) {
  // Each loader looks up its caption under its own prefix, so both keys get the same word for
  // CheckMissingParts to compare.
  twltest::LocalTexts texts{{"CDirectDrawLoader.FatalErrorCaption", "caption"},
                            {"CDirectSoundLoader.FatalErrorCaption", "caption"}};
  for (const MissingRow& row : kDirectDrawRows) texts.Set(row.key, row.key);
  for (const MissingRow& row : kDirectSoundRows) texts.Set(row.key, row.key);
  // Both runs need `texts` alive, as the loaders look the translations up when they fail.
  CheckMissingParts<CDirectDrawLoader>(kDirectDrawRows, true);
  CheckMissingParts<CDirectSoundLoader>(kDirectSoundRows, true);
}

}  // namespace
