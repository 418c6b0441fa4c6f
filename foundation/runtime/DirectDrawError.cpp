/*
 * Ties CDirectDrawError to its base CError for run-time type tests.
 */
#include "foundation/runtime/DirectDrawError.h"

TWL_IMPLEMENT_CLASS(CDirectDrawError, CError)
