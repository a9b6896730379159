// Palette and macro start-up from the compiled-in tables; dropping cached images.
#include "shell/menus/start_tables.h"

#include "editor/layout/paragraph.h"
#include "shell/neighbour_services.h"

// Start-up makes the palette before handing each table record to the macro hook, stopping at the
// null expression; dropping images starts with the paragraph pictures, then reaches palette and
// notebooks through hooks, skipping empty ones.
const oBuiltInMacro MacroData[] = {{0, nullptr, nullptr}};

void ReadPrefs() {
  if (gNeighbours.StartPalette) gNeighbours.StartPalette();
  for (const oBuiltInMacro* m = MacroData; m->expression; ++m)
    if (gNeighbours.NewBuiltInMacro) gNeighbours.NewBuiltInMacro(m->code, m->picture, m->expression);
}

void oInvalidatePixMaps() {
  eDropParagraphPictures();
  if (gNeighbours.InvalidatePalette) gNeighbours.InvalidatePalette();
  if (gNeighbours.DropNotebookImages) gNeighbours.DropNotebookImages();
}
