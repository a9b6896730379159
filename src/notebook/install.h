// Start-up of the notebook layer: fills the hooks of the layers below that it now owns.
#pragma once

void InstallNotebookServices();
