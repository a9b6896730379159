// eExpr: the root of the equation editor's node classes, with every virtual operation in its fixed order.
//
// A node owns its children. `set(i, node)` deletes the previous occupant of slot i; `take(i)`
// hands the child out detached. Copies (`dupExpr`) are deep and never share children; an abort
// while copying frees the partial copy. Deleting a tree yields to the event loop but never raises.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/objects/memory.h"
#include "foundation/objects/zone.h"

struct esel;
struct tsts;
class eChar;
class eString;
class eMatrix;

// Layout flags of a node.
enum : unsigned char { kLayoutValid = 0x80, kLaidOutOnce = 0x40 };

using eNodeProc = void (*)(class eExpr*);
using eCharProc = void (*)(eChar*);
using eEmptyProc = void (*)(esel*);

class eExpr : public oObject {
 public:
  eExpr() = default;
  eExpr(const eExpr&) = default;
  eExpr& operator=(const eExpr&) = delete;

  eExpr* parent = nullptr;
  int32_t index = 0;
  int32_t count = 0;
  oZone zone{};
  int32_t fontSize = 0;  // device units of the measuring port
  unsigned char flags = 0;
  unsigned char colour = 0;  // 3-3-2 colour byte, 0 the default
  int32_t tweakX = 0, tweakY = 0;  // in 1/64 of the font size

  bool layoutValid() const { return flags & kLayoutValid; }

  // ---- The virtual operations, in their fixed order ----
  virtual void init(int n);
  ~eExpr() override = default;
  virtual eExpr* dupExpr() const;
  virtual void encodeText();
  virtual eExpr* get(int i) const;
  virtual eExpr* take(int i);
  virtual void set(int i, eExpr* node);
  virtual void size();
  virtual void shrink();
  virtual void draw();
  virtual void getHiliteArea(esel* sel);
  virtual void getAccentLoc(int32_t* left, int32_t* right, int32_t* shift);
  virtual void click(oPoint* press, oPoint* release, esel* sel);
  virtual void rclick(oPoint* press, oPoint* release, esel* sel);
  virtual int getSizeIndex(int child);
  virtual void getEndSel(esel* sel);
  virtual void getWholeSel(esel* sel);
  virtual void cursor(int* shape, int32_t* data);
  virtual void desize();
  virtual eExpr* extract(esel* sel);
  virtual void insert(esel* sel, eExpr* node);
  virtual void insertIntoString(esel* sel, eString* row);
  virtual void insertIntoMatrix(esel* sel, eMatrix* matrix);
  virtual void traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                           eCharProc charProc, eEmptyProc emptyProc);
  virtual void traverseExpr(unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                            eCharProc charProc);
  virtual void escape(esel* sel);
  virtual void selectNext(esel* sel);
  virtual void arrowLeft(esel* sel);
  virtual void arrowRight(esel* sel);
  virtual void arrowUp(esel* sel);
  virtual void arrowDown(esel* sel);
  virtual void arrowFromLeft(esel* sel);
  virtual void arrowFromRight(esel* sel);
  virtual void keystroke();
  virtual void backspace(int dir);
  virtual void firstPosBackspace(int child);
  virtual void newLine(int from);
  virtual void newField(int from);
  virtual void change();
  virtual bool isWord() const;
  virtual bool isSpace() const;
  virtual bool isPunctuation() const;
  virtual bool isTab() const;
  virtual bool isUFO() const;
  virtual bool isString() const;
  virtual bool isMatrix() const;
  virtual bool isTemplate() const;
  virtual int32_t whereChar(char ch);
  virtual void selectIn(esel* sel);
  virtual void selectOut(esel* sel);
  virtual void selectFirst(esel* sel);
  virtual void severCohorts(eExpr* root, unsigned char desize);
  virtual void raiseLower(unsigned char raise, int child);
  virtual bool equal(eExpr* other, int how);
  virtual bool isDxMatrix() const;
  virtual bool isDxString() const;
  virtual void putText();
  virtual void asianKeystroke(unsigned short code);

  // The root of the tree this node stands in.
  eExpr* root();
  // True when `ancestor` is this node or one of its ancestors.
  bool isWithin(const eExpr* ancestor) const;

 protected:
  // Copies the node and refills every slot with a copy of the source's child.
  eExpr* copyWithChildren() const;
};

// Owns a detached subtree until it is handed over; frees it on an abort.
using eOwned = std::unique_ptr<eExpr>;

// The offset of the variable-length tail of a node of class T, aligned for pointers.
template <class T>
constexpr int32_t eTailOffset() {
  return static_cast<int32_t>((sizeof(T) + alignof(void*) - 1) / alignof(void*) * alignof(void*));
}

// A new T with `tailBytes` of room after its fields (one allocation).
template <class T, class... Args>
T* eNewWithTail(long tailBytes, Args&&... args) {
  mObjectExtraSize = eTailOffset<T>() - static_cast<long>(sizeof(T)) + tailBytes;
  return new T(static_cast<Args&&>(args)...);
}

// The yield of copies: may raise 13091 when the user aborts (the partial copy is owned).
void eCopyBreath();
// The yield of deletions: never raises. An abort asked for meanwhile is remembered and raised by
// the next eCopyBreath, or taken with eTakePendingAbort.
void eDeletionBreath();
bool eTakePendingAbort();

// Slot arrays kept inline in the tail of rows, templates and matrices (owner->count slots).
eExpr* eSlotGet(const eExpr* owner, eExpr* const* slots, int i);
// Detaches the child of slot i; a slot out of range is the fatal "ExT".
eExpr* eSlotTake(const eExpr* owner, eExpr** slots, int i);
// Deletes the occupant of slot i, then puts node there with (owner, i) as its parent and index;
// a slot out of range is the fatal "ExS".
void eSlotSet(eExpr* owner, eExpr** slots, int i, eExpr* node);
void eSlotsClear(eExpr** slots, int n);
// Deletes every child (yielding without raising).
void eSlotsDelete(eExpr** slots, int n);
