// Start-up of the equation editor: fills the hooks of the layers below that it owns.
#pragma once

void InstallEditorServices();
