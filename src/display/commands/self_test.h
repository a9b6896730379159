// The hidden self-test mode: typing its access code in a notebook switches it on; then function
// keys run numbered tests, and test 7 runs the notebook as a test script.
//
// The access code is a setting: the first line of "SelfTestCode" in the preferences folder
// (Orvanta_Prefs), overridden by the environment setting ORVANTA_SELF_TEST_CODE; "quorbenix" when
// neither is there, and an empty code switches the mode off.
#pragma once

#include <string>
#include <vector>

struct Obj;

constexpr short kErrTestFailed = 13335, kErrUnknownManipulation = 4321, kErrUnknownGraphKind = 1234;

// True when the keystroke code was used up by a test (the key is otherwise handled as usual).
bool TestKeystrokeFilter(int key);
// Runs test n; numbers without a test do nothing.
void RunTest(int n);
// Runs a theory as a test script: every assumption is a case whose command's result must equal the
// statement written after it; 13335 on the first case that fails.
void TestTheory(Obj** theory);
// A directive of a script (the words of a comment): "#name" or "#" "name" the manipulation under
// test, "@name" the graph kind, "(" and ")" automatic simplification off and on.
void TestDirective(const std::vector<std::string>& words);
// Test mode is on (it stays on for the session).
extern unsigned char testmode;
// Reads the access code again and puts it back to its start; test mode off (tests).
void ResetTestMode();

// The test generator: a deterministic sequence of numbers from -32768 to 32767.
int RandomZ();
void SeedRandomZ(double seed);
// The three lines of memory statistics.
std::vector<std::string> MemoryStatistics();
