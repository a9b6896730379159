// The program's own event records, the queue they wait in, and the current event with its qualifiers.
//
// The platform layer captures window-system input into this queue and never runs a handler while
// doing so; the main loop pops one record per pass and dispatches it (shell/loop/dispatch.h).
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/objects/zone.h"

class oPlatformWindow;

// Event kinds.
enum : short {
  kNullEvent = 0,
  kMouseDown = 1,
  kMouseUp = 2,
  kKeyDown = 3,
  kKeyUp = 4,
  kAutoKey = 5,
  kUpdateEvent = 6,
  kDiskEvent = 7,
  kActivateEvent = 8,
  kOSEvent = 15,
  kHighLevelEvent = 23,
  // A menu chosen from the menu bar: message (menu << 16) | (item & 0xFFFF).
  kMenuChoiceEvent = 24,
  // The window system resized a window: message (width << 16) | height of the new content.
  kWindowResizedEvent = 25,
  // The wheel or touchpad moved over a window: message mWheelMessage(dx, dy), where the pointer.
  kWheelEvent = 26,
};

// Modifier bits of an event.
enum : unsigned short {
  kActiveFlag = 0x0001,  // activate event: the window becomes active
  kButtonState = 0x0080,
  kCommandKey = 0x0100,  // Ctrl
  kShiftKey = 0x0200,
  kAlphaLock = 0x0400,
  kOptionKey = 0x0800,   // Alt
  kControlKey = 0x1000,  // Meta
};

// Operating-system event messages (the high byte of the message).
enum : long {
  kSuspendResumeMessage = 0x01,
  kMouseMovedMessage = 0xFA,
  kResumeFlag = 0x01,  // the low bit of a suspend/resume message: resume
};

// Window parts of a mouse-down.
enum : short {
  kInDesk = 0,
  kInMenuBar = 1,
  kInSysWindow = 2,
  kInContent = 3,
  kInDrag = 4,
  kInGrow = 5,
  kInGoAway = 6,
  kInZoomIn = 7,
  kInZoomOut = 8,
  kInProxyIcon = 13,
};

struct mEvent {
  short what = kNullEvent;
  long message = 0;  // keys: character | key code << 8; OS events: kind << 24 | flags
  uint32_t when = 0;  // ticks
  oPoint where{0, 0};  // global mouse position
  unsigned short modifiers = 0;
  oPlatformWindow* window = nullptr;  // mouse-down, update and activate: the window concerned
  short part = kInDesk;  // mouse-down: the window part hit
  bool rightButton = false;  // mouse-down with the right button
};

// A wheel movement of the view (units toward the end of the panorama, each limited to 16 bits)
// as an event message, and back.
inline long mWheelMessage(int32_t dx, int32_t dy) {
  auto bits = [](int32_t v) { return static_cast<uint16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  return static_cast<long>((static_cast<uint32_t>(bits(dx)) << 16) | bits(dy));
}
inline oPoint mWheelDelta(long message) {
  return oPoint{static_cast<int16_t>((message >> 16) & 0xFFFF), static_cast<int16_t>(message & 0xFFFF)};
}

// The event mask of one kind; -1 is every kind.
constexpr short mEventMask(short what) { return static_cast<short>(1 << (what & 15)); }
inline bool mMaskHas(short mask, short what) {
  return mask == -1 || (what < 16 ? (mask & mEventMask(what)) != 0 : true);
}

// ---- The program's event queue ----
void mPostEvent(const mEvent& e);
// Takes the first event of the mask into *e; false when there is none.
bool mTakeEvent(short mask, mEvent* e);
// The first waiting event that satisfies test, without removing it (null when none).
const mEvent* mFindEvent(const std::function<bool(const mEvent&)>& test);
// Takes the first waiting event that satisfies test into *e; false when there is none.
bool mTakeMatching(const std::function<bool(const mEvent&)>& test, mEvent* e);
// Removes every waiting event that satisfies test; answers how many.
int mRemoveEvents(const std::function<bool(const mEvent&)>& test);
int mEventCount();
void mFlushEvents();

// ---- The current event and its qualifiers ----
extern mEvent mTheEvent;
extern unsigned char mShiftModifier, mOptionModifier, mCommandModifier, mControlModifier;
extern unsigned char oDoubleClick;
extern long mDoubleClickTime;
extern long mLastMouseH, mLastMouseV, mLastMouseTime;
extern unsigned short mLastMouseModifiers;

// Double-click rule and click memory: within 6 pixels each way and mDoubleClickTime ticks.
void mQualifyClick(const mEvent* e);
// Refreshes the four modifier flags from mTheEvent (an OS event's modifiers other than
// mouse-moved are not trusted: the remembered ones stay).
void mQualifyModifiers();
// The modifier keys held when the user made the choice of one of the platform's own modal
// dialogs (the open dialog): they qualify the command that asked, as its own event's did.
void mQualifyChoiceModifiers(unsigned short modifiers);
