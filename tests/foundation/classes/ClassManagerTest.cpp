/*
 * Checks how classes register by name with a manager that hands out ids and ancestor lists. A
 * class whose base is not known yet is parked, and completes once that base does. One table of
 * cases drives both the list test and the type test. The last tests use a destroyed manager, one
 * of them in a child process because the call ends the process.
 */
#include "foundation/runtime/ClassManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace {

struct Registration {
  const char* name;
  const char* base;  // "" for a root
};

struct RegistrationCase {
  const char* behaviour;
  std::vector<Registration> order;
  // Expected ancestor list of each class; an empty list means parked.
  std::map<std::string, std::vector<DWORD>> expected;
};

// A fresh manager with one record per class of the case, registered in the
// case's order.
class Registry {
 public:
  // Names within a case must differ: a second record of the same name would overwrite the first
  // and then be registered twice.
  explicit Registry(const std::vector<Registration>& order) {
    for (const Registration& r : order) m_Records[r.name] = CClassRecord{nullptr, 0, r.name, nullptr, nullptr, 8};
    for (const Registration& r : order) m_Manager.RegisterClass(&m_Records[r.name], r.base);
  }
  // Uses at(), so a misspelt name throws instead of quietly adding an empty record.
  CClassRecord& operator[](const std::string& name) { return m_Records.at(name); }
  std::map<std::string, CClassRecord>& Records() { return m_Records; }
  CClassManager& Manager() { return m_Manager; }

 private:
  std::map<std::string, CClassRecord> m_Records;  // map nodes do not move
  // Declared after the records so that it is destroyed before them: its destructor still resets
  // the records registered with it.
  CClassManager m_Manager;
};

// A parked record has depth 0, so its list comes out empty.
std::vector<DWORD> ListOf(const CClassRecord& record) {
  return std::vector<DWORD>(record.ancestors, record.ancestors + record.depth);
}

// A list starts with the class's own id and ends with the root's 0; ids follow the order of
// completion. In the third case First and Second wait, the root takes 0, then Second, parked last,
// takes 1 and First takes 2.
const RegistrationCase kCases[] = {
    {"root first, then a chain",
     {{"CTypedObject", ""}, {"A", "CTypedObject"}, {"B", "A"}},
     {{"CTypedObject", {0}}, {"A", {1, 0}}, {"B", {2, 1, 0}}}},
    {"subclass before its base, base before the root",
     {{"B", "A"}, {"A", "CTypedObject"}, {"CTypedObject", ""}},
     {{"CTypedObject", {0}}, {"A", {1, 0}}, {"B", {2, 1, 0}}}},
    {"two classes parked under one base complete in reverse order",
     {{"First", "CTypedObject"}, {"Second", "CTypedObject"}, {"CTypedObject", ""}},
     {{"CTypedObject", {0}}, {"Second", {1, 0}}, {"First", {2, 0}}}},
    {"completion is depth first",
     {{"A", "CTypedObject"}, {"AChild", "A"}, {"C", "CTypedObject"}, {"CTypedObject", ""}},
     {{"CTypedObject", {0}}, {"C", {1, 0}}, {"A", {2, 0}}, {"AChild", {3, 2, 0}}}},
    {"a class whose base never registers stays parked",
     {{"CTypedObject", ""}, {"CAuxWindowSkin", "CVarSizeWindowSkin"}, {"CControlWindowSkin", "CVarSizeWindowSkin"},
      {"A", "CTypedObject"}},
     {{"CTypedObject", {0}}, {"A", {1, 0}}, {"CAuxWindowSkin", {}}, {"CControlWindowSkin", {}}}},
    {"base names compare case-sensitively",
     {{"CTypedObject", ""}, {"a", "A"}, {"A", "CTypedObject"}},
     {{"CTypedObject", {0}}, {"A", {1, 0}}, {"a", {2, 1, 0}}}},
    {"a name that differs in case is a base of its own",
     {{"CTypedObject", ""}, {"x", "ctypedobject"}},
     {{"CTypedObject", {0}}, {"x", {}}}},
};

TEST(ClassManager, RegistrationGivesIdsAndAncestorLists) {
  for (const RegistrationCase& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    Registry registry(c.order);
    size_t completed = 0;
    for (const auto& [name, list] : c.expected) {
      SCOPED_TRACE(name);
      EXPECT_EQ(ListOf(registry[name]), list);
      EXPECT_EQ(registry[name].IsCompleted(), !list.empty());
      EXPECT_EQ(registry.Manager().FindClass(name.c_str()), list.empty() ? nullptr : &registry[name]);
      if (!list.empty()) ++completed;
    }
    // Parked classes are not counted: in the case with two skins whose base is missing, four
    // classes register and the count is 2.
    EXPECT_EQ(registry.Manager().GetClassCount(), completed);
  }
}

// The type test answers from the lists alone: a derives from b exactly when
// both are completed and b's id is in a's list.
TEST(ClassManager, TypeTestAgreesWithAncestorLists) {
  for (const RegistrationCase& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    Registry registry(c.order);
    for (auto& [nameA, a] : registry.Records()) {
      for (auto& [nameB, b] : registry.Records()) {
        const std::vector<DWORD> listA = ListOf(a);
        // The order of these tests matters: a parked b has no list, so ancestors[0], its own id,
        // may be read only once b is known to be completed.
        const bool expected = b.IsCompleted() && a.IsCompleted() &&
                              std::find(listA.begin(), listA.end(), b.ancestors[0]) != listA.end();
        EXPECT_EQ(a.IsDerivedFrom(&b), expected) << nameA << " from " << nameB;
      }
    }
  }
}

TEST(ClassManager, TypeTestAgainstTheRoot) {
  Registry registry({{"CTypedObject", ""}, {"A", "CTypedObject"}, {"B", "A"}, {"P", "Missing"}});
  for (const char* name : {"CTypedObject", "A", "B"}) {
    EXPECT_TRUE(registry[name].IsDerivedFrom(&registry["CTypedObject"])) << name;
    EXPECT_TRUE(registry[name].IsDerivedFrom(&registry[name])) << name;
  }
  EXPECT_FALSE(registry["CTypedObject"].IsDerivedFrom(&registry["A"]));
  EXPECT_FALSE(registry["A"].IsDerivedFrom(&registry["B"]));
  // A parked class derives from nothing, not even from itself.
  EXPECT_FALSE(registry["P"].IsDerivedFrom(&registry["P"]));
  EXPECT_FALSE(registry["P"].IsDerivedFrom(&registry["CTypedObject"]));
  EXPECT_FALSE(registry["CTypedObject"].IsDerivedFrom(&registry["P"]));
  EXPECT_FALSE(registry["A"].IsDerivedFrom(nullptr));
}

TEST(ClassManager, DestroyedManagerLeavesRecordsUnrelated) {
  // The records live outside the inner block so that they can still be read after the manager is
  // gone.
  CClassRecord root{nullptr, 0, "CTypedObject", nullptr, nullptr, 8};
  CClassRecord a{nullptr, 0, "A", nullptr, nullptr, 8};
  {
    CClassManager manager;
    manager.RegisterClass(&root, nullptr);
    manager.RegisterClass(&a, "CTypedObject");
    ASSERT_TRUE(a.IsDerivedFrom(&root));
  }
  EXPECT_EQ(a.ancestors, nullptr);
  EXPECT_FALSE(a.IsDerivedFrom(&root));
}

TWLTEST_CHILD(RegisterWithDestroyedManager) {
  // Static storage keeps the bytes valid after the destructor has run, so the late call meets a
  // destroyed manager and not freed memory.
  alignas(CClassManager) static unsigned char storage[sizeof(CClassManager)];
  auto* manager = new (storage) CClassManager;
  manager->~CClassManager();
  static CClassRecord record{nullptr, 0, "Late", nullptr, nullptr, 8};
  manager->RegisterClass(&record, "");
  return 0;  // not reached: registration ends the process
}

TEST(ClassManager, UseAfterDestructionEndsTheProcessWithCode1) {
  const int status = twltest::WaitChild(twltest::SpawnChild("RegisterWithDestroyedManager"));
  // The exit code means something only if the child exited by itself; death by a signal fails here
  // first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
