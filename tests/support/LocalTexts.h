// Localised texts for one case: the process's localizer answers these keys
// while the object lives and forgets them when it goes. Texts added to the
// localizer itself would stay for every later case of the process, which
// would then read them instead of the English defaults.
#pragma once

#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "foundation/runtime/Localizer.h"

namespace twltest {

class LocalTexts : public CTextProvider {
 public:
  LocalTexts(std::initializer_list<std::pair<std::string, std::string>> texts) : m_Texts(texts.begin(), texts.end()) {
    GetLocalizer().SetProvider(this);
  }
  LocalTexts(const LocalTexts&) = delete;
  LocalTexts& operator=(const LocalTexts&) = delete;
  ~LocalTexts() override { GetLocalizer().SetProvider(nullptr); }

  // Adds or replaces the text of a key; callers of the localizer copy
  // what they are answered at once.
  void Set(const std::string& key, const std::string& text) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Texts[key] = text;
  }

  const char* Lookup(const char* key, const char*) override {
    std::lock_guard<std::mutex> guard(m_Lock);
    const auto found = m_Texts.find(key);
    return found == m_Texts.end() ? nullptr : found->second.c_str();
  }

 private:
  std::mutex m_Lock;
  std::map<std::string, std::string> m_Texts;
};

}  // namespace twltest
