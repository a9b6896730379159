// The hook records of the services that layers above the foundation provide for objects.
#include "foundation/object_services.h"

oGraphServices gGraphServices;
oConclusionServices gConclusionServices;
oCommentServices gCommentServices;
oUFOServices gUFOServices;
oSimplifierServices gSimplifierServices;
