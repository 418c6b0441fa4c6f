// The plug-ins of these tests read through the host's stream slots, which
// serve them from a data system of the tests' own for the whole run.
#include "support/HostDataSystem.h"

TWLTEST_HOST_DATA_SYSTEM_FOR_THE_RUN();
