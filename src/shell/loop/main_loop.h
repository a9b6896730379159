// The program's spine: start-up in its fixed order, the splash dialog, the main loop and one
// pass of it, idle work, quitting (also in lifeboat mode) and shut-down.
#pragma once

#include <string>
#include <vector>

class oWindow;

extern unsigned char KeepRunning;
extern unsigned char Lifeboats;
extern unsigned char mInitiateQuit;
extern long mSplashDialogID;
extern long mSplashDialogStartTime;
extern bool mSplashShown;
// The tool-palette window, closed last when quitting (set by the palette).
extern oWindow* ThePaletteWin;
extern unsigned char mMenuBarRepaint;
extern char oDecimalChar;
// Items of the Help menu before the program's own (a Help item's number counts from after them).
extern short mHelpMenuBareItems;

// The whole life of the program: start-up, the main loop, shut-down. Answers the exit status.
int mRunProgram(const std::vector<std::string>& launchDocuments);
// The platform's beep (its length is not used), and the quit that follows a failed lifeboat.
void mBeep(int duration);
void mLifeboatQuit();
// Start-up steps 1 to 19; a failure ends the process.
void mStartUp(const std::vector<std::string>& launchDocuments);
// Runs passes while KeepRunning is set, each failure reported and dropped.
void mMainLoop();
void mShutDown();

// One pass of the main loop.
void ProgramEvent();
// Reports a failure caught by the loop frame: 13091 beeps, anything else shows the error dialog.
void mReportLoopError(short code);
// Idle work of one pass; answers whether some window did any.
long mNullSituation();
long mNullEvent(oWindow* w);
void oStart();
void oEnd();
// Asks every window to close (palette last) and ends the loop; a refusal cancels.
void oDoQuit(unsigned char lifeboat);
// A notebook rescued by the lifeboat quit now running: its line (the file) in the message the
// quit shows once every window is closed.
void mNoteRescue(const std::string& line);
// Called as a window goes away: when the last document window (or the last window of all) goes
// outside a quit and after start-up, the program quits through oDoQuit at the next pass (the
// palette alone keeps no process alive).
void mWindowGone(const oWindow* gone);
void oQuit();
void mDoAppleMenu(short item);
void oDoAboutDialog();
// The generated resource set-up: the menu bar and the splash dialog's number.
void genInitRes();
void mInitMacEnvironment();
void mInitHelpMenu();
long mOwnerID(long id);

// The splash dialog.
void mShowSplash();
// Ends the splash at once.
void mEndSplash();
// Paints the windows waiting for an update, under the splash, then ends it: the splash lasts
// until the first window is ready, no longer.
void mWaitAndEndSplash();
