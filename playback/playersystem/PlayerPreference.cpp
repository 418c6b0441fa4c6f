// The user's preferred players: kept in the settings key's
// "PlayerPreference", and moved to the front of a file's candidates.
#include <algorithm>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"

namespace {

constexpr char kPlayerPreferenceValue[] = "PlayerPreference";
constexpr DWORD kPreferenceErrorCategory = 0x100;

// Takes over the caught error: the text is read first, because DisposeError ends the object's life
// and neither caller may touch it afterwards.
void LogPreferenceError(const char* key, const char* text, CError* error) {
  LogFormat(kPreferenceErrorCategory, "%s\n%s\n", LocalText(key, text).c_str(), error->GetText().c_str());
  DisposeError(error);
}

}  // namespace

// The exception stops here, so a value that can't be read costs the caller only a log entry.
void CPlayerSystem::LoadPlayerPreference() {
  try {
    m_PlayerPreferences.Load(GetSettingsRoot(), GetSettingsPath().c_str(), kPlayerPreferenceValue);
  } catch (CError* error) {
    LogPreferenceError("CPlayerSystem.LoadPlayerPreferenceError", "Error loading player preference data.", error);
  }
}

void CPlayerSystem::SavePlayerPreference() {
  try {
    m_PlayerPreferences.Save(GetSettingsRoot(), GetSettingsPath().c_str(), kPlayerPreferenceValue);
  } catch (CError* error) {
    LogPreferenceError("CPlayerSystem.StorePlayerPreferenceError", "Error storing player preference data.", error);
  }
}

// Each key in turn moves its player to the front, so later keys pass earlier ones: candidates A,
// B, C with keys B, C become B, A, C and then C, B, A.
void CPlayerSystem::ApplyPlayerPreference(const char* url) {
  const CObjectPreference* preference = m_PlayerPreferences.Find(url);
  if (!preference) return;
  for (INT key = 0; key < preference->GetCount(); ++key) {
    CPlayer* player = FindPlayerByKey(preference->GetName(key));
    const auto found = std::find(m_Candidates.begin(), m_Candidates.end(), player);
    if (!player || found == m_Candidates.end()) continue;
    // Out of its place and in at the front, its answer with it.
    const auto at = found - m_Candidates.begin();
    std::rotate(m_Candidates.begin(), found, found + 1);
    // m_Answers runs parallel to m_Candidates, so both need the same rotation. The index was taken
    // before the first one, which leaves another player where `found` points.
    std::rotate(m_Answers.begin(), m_Answers.begin() + at, m_Answers.begin() + at + 1);
  }
}
