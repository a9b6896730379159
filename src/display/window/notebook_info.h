// The notebook information dialog and the password commands.
//
// The password is checked against the salted verifier the notebook keeps; it is asked for masked,
// typed twice to be set, and wiped from every buffer after use.
#pragma once

#include <string>
#include <vector>

struct Obj;
class Notebook;

// What the information dialog counts in a main theory.
struct NotebookCounts {
  long objects = 0, statements = 0, comments = 0, rules = 0, names = 0, theories = 0, graphs = 0, graphs3D = 0;
  bool tagsOrFields = false;  // tag or field plots, which need a later version
};
NotebookCounts CountNotebook(Obj** main);
// The version a notebook needs: 300 with a password or tag and field plots, else 200.
int NeededVersion(const Notebook* nb, const NotebookCounts& counts);
// "2.50" for 200, else its three digits as "3.0.0".
std::string VersionText(int version);
// A layout text with ^1 .. ^9 replaced by the values (a stray ^ stays as it is).
std::string FillFormat(const std::string& format, const std::vector<std::string>& values);

void DoNotebookInfo();
void DoChangePassword();
void DoUnlockPassword();

void InstallNotebookInfo();
// The notebook info dialog's set-up.
void InitGNIDialog();
