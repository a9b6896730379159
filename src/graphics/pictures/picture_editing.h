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

// What the edit request carries ('misc'/'edit': 'data', '----', 'Uniq', 'Wher', 'Kick', 'From').
struct oPictEditRequest {
  uint32_t signature = 0;
  const uint8_t* picture = nullptr;
  size_t length = 0;
  uint32_t requestId = 0;      // 'Uniq', and inside the 12-byte reference below
  uint8_t reference[12] = {};  // '----': the request id, then zeros
  oPictFrame frame;            // 'Wher'
  const char* from = "Vandrell";
};

constexpr short kErrProgramNotRunning = -609;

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
// Offers the picture for editing: 1 when a request was made, 0 when it was not (one request per
// callback argument at a time; no tag; nothing can send). Errors of building, launching and the
// second send are raised.
int mSendPictForEditing(const std::vector<uint8_t>& picture, const oPictFrame& frame, mUFO* ufo,
                        oEditDoneProc callback, void* argument);
// The outstanding request with that id, or null.
const oOutstandingEdit* oFindOutstandingEdit(uint32_t requestId);
// Ends a request (its picture came back or will not): the record is removed. False when unknown.
bool oEndOutstandingEdit(uint32_t requestId);
// Forgets the requests of an object that goes away.
void oForgetOutstandingEdits(const mUFO* ufo);
