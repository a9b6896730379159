// Start-up of the graphs layer.
#pragma once

// Fills the service records through which the lower layers reach graphs: the statement bodies of
// graphs and plots, invalidation from change propagation, the nearest graph and its limits for
// the numeric commands, the notebook's idle rendering, the graph commands and dialog hooks.
void InstallGraphs();
// The graphs of the engine's multi-step commands (called by InstallGraphs).
void InstallGraphCommands();
