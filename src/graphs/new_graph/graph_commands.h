// The graphs of the multi-step graph commands (menu 151), filled into the engine's service record.
#pragma once

void InstallGraphCommands();
