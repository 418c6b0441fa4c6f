/*
 * Tests the runtime type system on two small classes derived from the library's: registration
 * before main, type tests up the class tree, creation through the callbacks in a class record, and
 * reference counting. CTestCircle counts its destructions in a static member; the reference tests
 * set it to 0 first, since other tests destroy circles too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/runtime/ClassManager.h"
#include "foundation/runtime/DirectDrawError.h"
#include "foundation/runtime/DynamicObject.h"
#include "foundation/runtime/MemoryError.h"

// Classes of this test program register from its own static initialisers,
// before or after the library's: they must complete either way.
class CTestShape : public CDynamicObject {
  TWL_DECLARE_CLASS(CTestShape)
};
class CTestCircle : public CTestShape {
  TWL_DECLARE_CLASS(CTestCircle)
 public:
  static int destroyed;
  ~CTestCircle() override { ++destroyed; }
};
int CTestCircle::destroyed = 0;

// The circle registers before the shape it derives from, so it has to wait until its base is
// completed.
TWL_IMPLEMENT_CREATABLE_CLASS(CTestCircle, CTestShape)
TWL_IMPLEMENT_CREATABLE_CLASS(CTestShape, CDynamicObject)

namespace {

TEST(TypedObject, ClassesOfLibraryAndProgramAreCompletedBeforeMain) {
  for (const CClassRecord* record : {&CTypedObject::ClassRecord, &CDynamicObject::ClassRecord, &CError::ClassRecord,
                                     &CMemoryError::ClassRecord, &CDirectDrawError::ClassRecord,
                                     &CTestShape::ClassRecord, &CTestCircle::ClassRecord}) {
    EXPECT_TRUE(record->IsCompleted()) << record->className;
    EXPECT_EQ(GetClassManager().FindClass(record->className), record) << record->className;
  }
  EXPECT_EQ(CTypedObject::ClassRecord.depth, 1u);
  // Circle, shape, CDynamicObject and CTypedObject make four levels; a root has depth 1 because it
  // counts itself.
  EXPECT_EQ(CTestCircle::ClassRecord.depth, 4u);
}

TEST(TypedObject, TypeTestFollowsTheClassTree) {
  CTestCircle circle;
  CMemoryError memory;
  EXPECT_TRUE(IsKindOf<CTestCircle>(&circle));
  EXPECT_TRUE(IsKindOf<CTestShape>(&circle));
  EXPECT_TRUE(IsKindOf<CDynamicObject>(&circle));
  EXPECT_TRUE(IsKindOf<CTypedObject>(&circle));
  EXPECT_FALSE(IsKindOf<CError>(&circle));
  EXPECT_TRUE(IsKindOf<CError>(&memory));
  EXPECT_FALSE(IsKindOf<CDirectDrawError>(&memory));
  EXPECT_FALSE(IsKindOf<CTestShape>(nullptr));
  CTypedObject root;
  EXPECT_FALSE(IsKindOf<CError>(&root));
}

TEST(TypedObject, RecordCallbacksMakeObjectsOfTheClass) {
  std::unique_ptr<CTypedObject> made(CTestCircle::ClassRecord.create());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassRecord(), &CTestCircle::ClassRecord);

  alignas(CTestCircle) unsigned char storage[sizeof(CTestCircle)];
  CTestCircle::ClassRecord.constructInPlace(storage);
  auto* inPlace = std::launder(reinterpret_cast<CTestCircle*>(storage));
  EXPECT_EQ(inPlace->GetReferenceCount(), 1);
  // The buffer did not come from new, so the object is ended by its destructor; a Release down to
  // 0 would try to delete it.
  inPlace->~CTestCircle();
  CTestCircle::ClassRecord.constructInPlace(nullptr);  // does nothing

  // A class without callbacks can be type-tested but not made from its record.
  EXPECT_EQ(CDirectDrawError::ClassRecord.create, nullptr);
  EXPECT_EQ(CDirectDrawError::ClassRecord.constructInPlace, nullptr);
  EXPECT_EQ(CTestCircle::ClassRecord.objectSize, sizeof(CTestCircle));
}

TEST(DynamicObject, ReleaseOfTheLastReferenceDeletesTheObject) {
  CTestCircle::destroyed = 0;
  auto* circle = new CTestCircle;
  // A new object starts with one reference, held by its maker; both calls return the count after
  // the change.
  EXPECT_EQ(circle->AddRef(), 2);
  EXPECT_EQ(circle->Release(), 1);
  EXPECT_EQ(CTestCircle::destroyed, 0);
  EXPECT_EQ(circle->Release(), 0);
  EXPECT_EQ(CTestCircle::destroyed, 1);
}

TEST(DynamicObject, AssigningAReferenceMovesOneCount) {
  CTestCircle::destroyed = 0;
  auto* first = new CTestCircle;
  auto* second = new CTestCircle;
  CTestShape* member = nullptr;

  AssignReference<CTestShape>(member, first);
  EXPECT_EQ(first->GetReferenceCount(), 2);
  // Assigning the object already held must leave its count at 2.
  AssignReference<CTestShape>(member, first);  // the same object again
  EXPECT_EQ(first->GetReferenceCount(), 2);
  AssignReference<CTestShape>(member, second);
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_EQ(second->GetReferenceCount(), 2);

  // The first object goes from 1 to 0 and is deleted; the second goes from 2 to 1.
  first->Release();
  second->Release();
  EXPECT_EQ(CTestCircle::destroyed, 1);  // the member still holds the second
  AssignReference<CTestShape>(member, nullptr);
  EXPECT_EQ(CTestCircle::destroyed, 2);
  EXPECT_EQ(member, nullptr);
}

}  // namespace
