// The foundation's service records: empty until the layers above fill them at start-up.
#include "foundation/comment_services.h"
#include "foundation/conclusion_services.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/evaluator_services.h"
#include "foundation/graph_services.h"
#include "foundation/notebook_services.h"
#include "foundation/simplifier_services.h"
#include "foundation/ufo_services.h"
#include "foundation/undo_services.h"

// Holds the storage behind the records that foundation code calls through, such as gGraphServices
// when a graph is freed or gSimplifierServices when a sum is tidied. Those callers test a pointer
// before using it, so an unfilled slot is simply passed over.
oEngineServices gEngineServices;
oEvaluatorServices gEvaluatorServices;
oUndoServices gUndoServices;
oNotebookServices gNotebookServices;
oDisplayServices gDisplayServices;
oGraphServices gGraphServices;
oConclusionServices gConclusionServices;
oCommentServices gCommentServices;
oUFOServices gUFOServices;
oSimplifierServices gSimplifierServices;
