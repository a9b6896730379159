// The hidden self-test mode: typing its access code in a notebook switches it on; then function
// keys run numbered tests (test 6 turns on the Take drag).
#pragma once

// True when the keystroke code was used up by a test (the key is otherwise handled as usual).
bool TestKeystrokeFilter(int key);
// Runs test n; the tests not built here do nothing.
void RunTest(int n);
// Test mode is on (it stays on for the session).
extern unsigned char testmode;
// Puts the access code back to its start and test mode off (tests).
void ResetTestMode();
