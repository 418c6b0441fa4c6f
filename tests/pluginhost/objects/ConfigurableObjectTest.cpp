/*
 * Checks the abstract base class of configurable objects from two sides: its record in the class
 * manager, and a small concrete subclass used through a base reference. The subclass needs its own
 * declare and implement macros so that the type test can tell its objects apart.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/runtime/ClassManager.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/objects/ConfigurableObject.h"

namespace {

// A built-in object as the program makes them: itself as handle, no image,
// no dialogs.
class CTestFilter : public CConfigurableObject {
  TWL_DECLARE_CLASS(CTestFilter)
 public:
  void* GetHandle() override { return this; }
  const char* GetName() override { return "Test filter"; }
  const char* GetDescription() override { return "Filters nothing"; }
  int GetImageIndex() override { return -1; }
  bool HasConfigure() override { return false; }
  bool Configure(HWND) override { return true; }
  bool HasInfo() override { return false; }
  bool ShowInfo(HWND) override { return true; }
};

}  // namespace

// Placed at global scope, outside the unnamed namespace, which still lets the macro name the
// class.
TWL_IMPLEMENT_CLASS(CTestFilter, CConfigurableObject)

namespace {

TEST(ConfigurableObject, IsRegisteredDirectlyOnTheRootClass) {
  const CClassRecord* record = GetClassManager().FindClass("CConfigurableObject");
  // Compares addresses: the lookup by name must yield the class's own static record, not an equal
  // one.
  ASSERT_EQ(record, &CConfigurableObject::ClassRecord);
  ASSERT_TRUE(record->IsCompleted());
  EXPECT_EQ(record->depth, 2u);
  EXPECT_TRUE(record->IsDerivedFrom(&CTypedObject::ClassRecord));
  // Abstract: the record cannot make objects of the class.
  EXPECT_EQ(record->create, nullptr);
  EXPECT_TRUE(std::is_abstract_v<CConfigurableObject>);
}

TEST(ConfigurableObject, DerivedObjectsAnswerThroughTheBaseAndPassTheTypeTest) {
  CTestFilter filter;
  CConfigurableObject& object = filter;
  EXPECT_TRUE(IsKindOf<CConfigurableObject>(&filter));
  EXPECT_FALSE(IsKindOf<CError>(&filter));
  EXPECT_EQ(object.GetHandle(), &filter);
  EXPECT_STREQ(object.GetName(), "Test filter");
  // Any negative index means no image, so the exact -1 is not required.
  EXPECT_LT(object.GetImageIndex(), 0);
  EXPECT_FALSE(object.HasConfigure());
  // Configure succeeds even though HasConfigure is false: having no dialog is not a failure.
  EXPECT_TRUE(object.Configure(nullptr));
}

}  // namespace
