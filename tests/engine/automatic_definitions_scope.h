// Automatic definitions switched on for the length of a test.
#pragma once

#include "foundation/notebook_services.h"

namespace enginetest {

// While one is alive, look-ups find definitions the notebook has not marked (the preference new
// notebooks have on); the notebook services are put back afterwards.
class AutomaticDefinitionsScope {
 public:
  AutomaticDefinitionsScope() { gNotebookServices.AutoDefinitions = [] { return true; }; }
  ~AutomaticDefinitionsScope() { gNotebookServices = saved_; }
  AutomaticDefinitionsScope(const AutomaticDefinitionsScope&) = delete;
  AutomaticDefinitionsScope& operator=(const AutomaticDefinitionsScope&) = delete;

 private:
  const oNotebookServices saved_ = gNotebookServices;
};

}  // namespace enginetest
