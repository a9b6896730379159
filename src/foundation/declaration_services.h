// What declarations, predefined functions and theories need from other layers, as installable hooks.
//
// Knowledge compilation, the engine's class and equivalence tests, undo, the notebook document and
// the display live elsewhere (some above the foundation). Each fills its hook record at start-up;
// a null hook does the least that keeps the foundation consistent (noted at each hook).
#pragma once

#include <cstdint>
#include <vector>

struct Obj;
struct oZone;

// The knowledge functions (knowledge.h, knowledge_compile.h) the hooks below start out with.
void Compile(Obj** theory);
void CheckReCompile();
void RequestReCompile();
bool IsKnowable(Obj** h);
Obj** GetVarIndependence(Obj** variable);

// Knowledge compilation and queries. They start out as the real knowledge functions; a test may
// replace one to look at its callers alone (a null hook does nothing, or answers "a reference
// 'v'" and "no independence declaration").
struct oKnowledgeServices {
  // Compiles a theory's knowledge.
  void (*Compile)(Obj** theory) = ::Compile;
  // Runs a recompile that an earlier edit asked for.
  void (*CheckReCompile)() = ::CheckReCompile;
  // Asks for a mini and a full recompile after the current command.
  void (*RequestReCompile)() = ::RequestReCompile;
  // True when h is a variable reference or another object the knowledge table can describe.
  bool (*IsKnowable)(Obj** h) = ::IsKnowable;
  // The independence declaration 'I' that the knowledge of a variable records, or null. Raises
  // the knowledge errors (13179, 13180, 13181).
  Obj** (*IndependenceOf)(Obj** variable) = ::GetVarIndependence;
};

// Engine tests and rewriting.
struct oEngineServices {
  // Structural equivalence (null: the same handle, or two references to one declaration).
  bool (*IsSameThing)(Obj** a, Obj** b) = nullptr;
  // The algebraic class of an expression (null: a reference's declaration kind, else 2).
  int (*GetClass)(Obj** h) = nullptr;
  // True when h does not depend on var (null: false).
  bool (*IsConstant)(Obj** h, Obj** var) = nullptr;
  // One simplification pass over a detached expression; consumes it (null: unchanged).
  Obj** (*SimpOne)(Obj** h) = nullptr;
  // The derivative of a product D·u under the derivative operator D; consumes it (null: unchanged).
  Obj** (*sDerivative)(Obj** product) = nullptr;
  // A new assumption 'A' holding expr (null: a bare 'A' with expr in slot 0).
  Obj** (*NewAssum)(Obj** expr) = nullptr;
  // True when a conclusion's contingency list holds the statement m (null: false).
  bool (*DependsOn)(Obj** conclusion, Obj** m) = nullptr;
  // Marks what inside a container depended on m (null: nothing).
  void (*DQScan)(Obj** container, Obj** m, int mode) = nullptr;
  // Mathematical equivalence: 2 and 2.0 differ (null: the same structure, leaf by leaf).
  bool (*Equivalent)(Obj** a, Obj** b) = nullptr;
  // True for the differential d·x of a declared variable x (null: a product of two operands, the
  // predefined d and a knowable variable).
  bool (*IsDifferential)(Obj** h) = nullptr;
  // Records the statement m as a premise of the conclusion being computed (null: nothing).
  void (*AppendConting)(Obj** m) = nullptr;
  // False when defining var by a fact of kind rel would make its value depend on itself (null:
  // true).
  bool (*NotRecursive)(Obj** var, char rel) = nullptr;
  // The evaluator: pushes the value of h on the value stack (null: nothing).
  void (*CalcObj)(Obj** h) = nullptr;
  // The evaluator: the real value of h, NaN when it has none (null: the value of a number).
  double (*CalcReal)(Obj** h) = nullptr;
  // The evaluator: pushes a real on the value stack (null: nothing).
  void (*PushReal)(double x) = nullptr;
};

// The undo journal.
struct oUndoServices {
  void (*ResetUndo)() = nullptr;
  void (*UndoSavePropIns)(Obj** statement) = nullptr;
  void (*UndoSavePropDel)(Obj** statement) = nullptr;
  // Widens a saved child of node to node itself before node is restructured.
  void (*ElevateUndo)(Obj** node) = nullptr;
};

// The notebook document and its display.
struct oNotebookServices {
  // Flags the active notebook changed.
  void (*ChangeNotebook)() = nullptr;
  // Lays the notebook out again from statement h on.
  void (*ResizeToBirddog)(Obj** h) = nullptr;
  void (*LayoutNamesInPalette)() = nullptr;
  // Drops the cached layout of h up to its statement (LiteDeSize / DeSizeObj).
  void (*LiteDeSize)(Obj** h) = nullptr;
  // The objects of the selection entries, in order (null: nothing selected).
  std::vector<Obj**> (*SelectedObjects)() = nullptr;
  // Empties the selection, then selects h whole (null h: only empties it).
  void (*SelectOnly)(Obj** h) = nullptr;
  void (*HiliteSel)(bool on) = nullptr;
  void (*ScrollToCurrentSel)() = nullptr;
  // Lays out one statement; its zone then holds its width and height (SizeObj).
  void (*SizeObj)(Obj** statement) = nullptr;
  void (*DrawObj)(Obj** statement) = nullptr;
  // Measures a declaration's name at a display size level (0, 1, 2) into height, width and axis.
  void (*MeasureName)(Obj** name, int level, int* height, int* width, int* axis) = nullptr;
  // The display's main text size, its descent and the tiny text size (null: 12, 3 and 9).
  void (*TextSizes)(int32_t* mainSize, int32_t* mainDescent, int32_t* tinySize) = nullptr;
  // Characters allowed in names (null: letters, digits and bytes above 127).
  bool (*IsSymbolicChar)(unsigned char c) = nullptr;
  // The apostrophe-escape letter of a math-font character, and back; 0 when none (null: none).
  char (*VandToApostrophe)(unsigned char c) = nullptr;
  unsigned char (*ApostropheToVand)(char letter) = nullptr;
  // True while either icon-display preference is on.
  bool (*ShowsIcons)() = nullptr;
  // Width of the statement icon strip.
  int32_t (*IconSize)() = nullptr;
  // Erases area of the drawing port except the given statement zones (relative to the container
  // being drawn; the display moves them by its drawing origin).
  void (*EraseAreaExcept)(const oZone& area, const std::vector<oZone>& statements) = nullptr;
  // Invalidates the drawing of h's statement only.
  void (*DeDrawObj)(Obj** h) = nullptr;
  // Recomputes a table statement's column values after its heading changed.
  void (*RefreshTable)(Obj** table) = nullptr;
  // The tabulation mark of a table statement 'N' (null: unmarked; setting does nothing).
  bool (*TabulationMark)(Obj** table) = nullptr;
  void (*SetTabulationMark)(Obj** table, bool on) = nullptr;
  // The automatic-definitions preference of the active notebook; false without one.
  bool (*AutoDefinitions)() = nullptr;
  // Calls visit for every selection entry: its object and position (-1 the whole object,
  // start << 16 | end a range); visit may change both.
  void (*ForEachSelEntry)(void (*visit)(Obj*** object, long* position)) = nullptr;
  // Arbitrary-constant prefixes (kind 'r', 'i', other) and counter of the active notebook's
  // preferences; null when there is no notebook.
  struct ArbitraryConstants* (*ArbitraryConstantPrefs)() = nullptr;
};

// The arbitrary-constant part of a notebook's preference record (names as long as the notebook
// file allows).
struct ArbitraryConstants {
  char realPrefix[256];
  char integerPrefix[256];
  char otherPrefix[256];
  int32_t counter;
};

extern oKnowledgeServices gKnowledgeServices;
extern oEngineServices gEngineServices;
extern oUndoServices gUndoServices;
extern oNotebookServices gNotebookServices;
