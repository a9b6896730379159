// Start-up of the notebook layer: fills the hooks of the layers below that it now owns.
#pragma once

void InstallNotebookServices();
// The numeric and notebook services that reach tables (called by InstallNotebookServices).
void InstallTableServices();
// The hooks of the new-table dialog (called by InstallNotebookServices).
void InstallTableCommands();
// The comment services (copy, dispose) of the foundation (called by InstallNotebookServices).
void InstallCommentServices();
