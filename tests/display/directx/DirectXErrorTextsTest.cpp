// The texts of DirectDraw and DirectSound result codes: by code, with a
// translation by key, and the text of unknown codes.
#include <gtest/gtest.h>

#include "display/directx/DirectXErrorTexts.h"
#include "foundation/runtime/Localizer.h"
#include "support/LocalTexts.h"

namespace {

TEST(DirectXErrorTexts, CodesGiveTheirTextsAndUnknownCodesTheUnknownText) {
  struct Row {
    // A function pointer in each row lets one table cover both lookups.
    CStr (*text)(DWORD);
    DWORD code;
    const char* expected;
  };
  // 0x80070057 stands here for both functions with different texts, so each must search its own
  // table. 0x88760001 shares its upper half with known DirectDraw codes and still has to come out
  // as unknown.
  const Row rows[] = {
      {&GetDirectSoundErrorText, 0x88780096, "The buffer memory has been lost and must be restored."},
      {&GetDirectSoundErrorText, 0, "The request completed successfully."},
      {&GetDirectSoundErrorText, 0x80070057, "An invalid parameter was passed to the returning function."},
      {&GetDirectSoundErrorText, 0x12345678, "An unknown error occurred."},
      {&GetDirectDrawErrorText, 0x8876024E, "The display is currently in an unsupported mode."},
      {&GetDirectDrawErrorText, 0x80070057, "One or more of the parameters passed to the method are incorrect."},
      {&GetDirectDrawErrorText, 0x887601C2,
       "Access to the surface is refused because the surface memory is gone. The DirectDrawSurface object "
       "representing this surface should have the IDirectDrawSurface2::Restore method called on it."},
      {&GetDirectDrawErrorText, 0x88760245,
       "An attempt was made to set the cooperative level when it was already set to exclusive."},
      {&GetDirectDrawErrorText, 0x88760001, "An unknown error occurred."},
  };
  for (const Row& row : rows) {
    // Printed in decimal: 0x88780096 shows as 2289565846 in a failure message.
    SCOPED_TRACE(row.code);
    EXPECT_EQ(row.text(row.code), row.expected);
  }
}

TEST(DirectXErrorTexts, TranslationsAreFoundByTheirKeys) {
  // Keys have to match letter for letter, "Unkown" included; without a match the English text
  // would come back. The object stays alive until the last lookup of the test.
  const twltest::LocalTexts texts{{"CDirectSoundError.Unkown", "Unbekannter Fehler."},
                                  {"CDirectDrawError.DDERR_SURFACELOST", "Oberflaeche verloren."},
                                  {"CDirectDrawError.DDERR_NOTPAGELOCKED", "nicht gesperrt"}};
  EXPECT_EQ(GetDirectSoundErrorText(0x12345678), "Unbekannter Fehler.");
  EXPECT_EQ(GetDirectDrawErrorText(0x887601C2), "Oberflaeche verloren.");
  // A search that stopped one row early would give the unknown text here.
  EXPECT_EQ(GetDirectDrawErrorText(0x887602A8), "nicht gesperrt") << "the last row of the table";
}

}  // namespace
