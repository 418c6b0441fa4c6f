/*
 * Counts references with plain arithmetic and deletes the object at zero.
 */
#include "foundation/runtime/DynamicObject.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDynamicObject, CTypedObject)

LONG CDynamicObject::AddRef() { return ++m_References; }

LONG CDynamicObject::Release() {
  // Kept in a local because the member is gone after the delete.
  const LONG count = --m_References;
  if (count == 0) delete this;
  return count;
}
