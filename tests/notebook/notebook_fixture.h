// A notebook without windows, installed as the active one, and reading and writing it as text.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/install.h"
#include "engine/manip_host_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/file/file_format.h"
#include "notebook/install.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/integrate.h"
#include "numeric/numeric_services.h"

namespace nbtest {

// Memory streams store CR for LF; files and tests speak LF.
inline std::string Lf(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

// The notebook layer's services installed for one test; the records it fills are put back after,
// for the tests that follow.
class InstalledNotebookServices {
 public:
  InstalledNotebookServices() { InstallNotebookServices(); }
  ~InstalledNotebookServices() {
    gNotebookServices = notebook_;
    gManipHostServices = manip_;
    gDragServices = drag_;
    gNumericServices = numeric_;
    gDragHandlers[kDragOutline] = outlineDrag_;
  }
  InstalledNotebookServices(const InstalledNotebookServices&) = delete;
  InstalledNotebookServices& operator=(const InstalledNotebookServices&) = delete;

 private:
  const oNotebookServices notebook_ = gNotebookServices;
  const oManipHostServices manip_ = gManipHostServices;
  const oDragServices drag_ = gDragServices;
  const oNumericServices numeric_ = gNumericServices;
  const DragHandler outlineDrag_ = gDragHandlers[kDragOutline];
};

// The error messages shown while reading: each alert is answered with OK and its number kept (the
// last number of its text); other dialogs follow the script.
class MessageHost : public ScriptedDialogHost {
 public:
  std::vector<short> messages;
  void opened(oOpenDialog& dialog) override {
    if (dialog.id() != kErrorAlertId) ScriptedDialogHost::opened(dialog);
  }
  short nextItemHit(oOpenDialog& dialog) override {
    if (dialog.id() != kErrorAlertId) return ScriptedDialogHost::nextItemHit(dialog);
    short code = 0;
    for (const oDialogItemState& item : dialog.items) {
      const size_t end = item.text.find_last_of("0123456789");
      if (end == std::string::npos) continue;
      const size_t start = item.text.find_last_not_of("0123456789", end);
      code = static_cast<short>(std::stoi(item.text.substr(start == std::string::npos ? 0 : start + 1)));
    }
    messages.push_back(code);
    return dialog.okItem > 0 ? dialog.okItem : 1;
  }

 private:
  static constexpr short kErrorAlertId = 803;
};

class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPredefTable();
    InstallEngineServices();
    LenientReading = false;
    notebook = new Notebook;
    SetActiveNotebook(notebook);
  }
  void TearDown() override {
    ResetActiveNotebook();
    delete notebook;
    ResetTheory();
    FreePredefTable();
    EXPECT_EQ(host.problems, "");
  }

  std::vector<short>& messages() { return host.messages; }

  // The whole notebook as file text.
  std::string write(Notebook* nb = nullptr) {
    nb = nb ? nb : notebook;
    auto out = oNewOMemoryStream(512);
    WriteNotebook(nb, nullptr, out.get());
    return Lf(out->finish());
  }
  // Reads file text into a fresh notebook; the error code (0 when none).
  short readFile(const std::string& text, Notebook** result) {
    *result = new Notebook;
    WindowRecord w;
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    const short code = oCatchError([&] { ReadNotebook(*result, in.get(), &w); });
    SetActiveNotebook(notebook);
    return code;
  }
  // Reads text at the active notebook's selection; the error code.
  short paste(const std::string& text) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    return oCatchError([&] { ReadInObj(in.get()); });
  }
  Obj** statement(int i) { return SubObj(MainTheory, FirstProp(MainTheory) + i); }
  int statements() { return (*MainTheory)->count - FirstProp(MainTheory); }

  Notebook* notebook = nullptr;
  MessageHost host;
  DialogHostScope hostScope{&host};
};

}  // namespace nbtest
