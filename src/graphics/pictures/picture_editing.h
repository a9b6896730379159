// Sending a picture to the program that made it for editing, and the edit requests outstanding.
//
// A program marks its pictures with the tag "GrâphØbj" (MacRoman bytes) within their first 1024
// bytes, its four-byte signature 14 bytes before the tag. A request carries an opaque request id
// that the reply names; the id is looked up here, never taken as an address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class mUFO;

// The frame in global coordinates, 16 bits each as the request carries it.
struct oPictFrame {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
};

using oEditDoneProc = void (*)(void* argument);

struct oOutstandingEdit {
  uint32_t requestId = 0;
  mUFO* ufo = nullptr;
  oEditDoneProc callback = nullptr;
  void* argument = nullptr;
  uint32_t signature = 0;
};

constexpr int kMaxOutstandingEdits = 10;
extern std::vector<oOutstandingEdit> OutstandingEdits;

// The signature of the program that made the picture, 0 when it names none.
uint32_t oPictEditorSignature(const uint8_t* picture, size_t length);
// Offers the picture for editing: 1 when a request was made, 0 when it was not. No program is
// addressed by a signature on Linux, so no request is made.
int mSendPictForEditing(const std::vector<uint8_t>& picture, const oPictFrame& frame, mUFO* ufo,
                        oEditDoneProc callback, void* argument);
// The outstanding request with that id, or null.
const oOutstandingEdit* oFindOutstandingEdit(uint32_t requestId);
// Ends a request (its picture came back or will not): the record is removed. False when unknown.
bool oEndOutstandingEdit(uint32_t requestId);
// Forgets the requests of an object that goes away.
void oForgetOutstandingEdits(const mUFO* ufo);
