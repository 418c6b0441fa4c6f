/*
 * Ties CDirectSoundError to its base CError for run-time type tests.
 */
#include "foundation/runtime/DirectSoundError.h"

TWL_IMPLEMENT_CLASS(CDirectSoundError, CError)
