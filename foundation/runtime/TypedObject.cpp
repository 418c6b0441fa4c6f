/*
 * Defines the root of the class tree; its record is constant-initialised, so it is complete before
 * static initialisation runs the registrar below or one in another file, whichever comes first.
 */
#include "foundation/runtime/TypedObject.h"

#include "foundation/runtime/ClassManager.h"

constinit CClassRecord CTypedObject::ClassRecord{nullptr, 0, "CTypedObject", &TwlCreateObject<CTypedObject>,
                                                 &TwlConstructObject<CTypedObject>, sizeof(CTypedObject)};

const CClassRecord* CTypedObject::GetClassRecord() const { return &ClassRecord; }

void CTypedObject::Serialize(CStorage&) {}

CClassRegistrar::CClassRegistrar(CClassRecord* record, const char* baseName) {
  GetClassManager().RegisterClass(record, baseName);
}

static const CClassRegistrar CTypedObjectRegistrar(&CTypedObject::ClassRecord, "");
