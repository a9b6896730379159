// Table statements in the notebook window: header, bar chart, details panel, clicks and typing.
#pragma once

// Fills the display's records for tables and registers the New Table command.
void InstallTableDisplay();
