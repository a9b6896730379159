// The graphics layer's entries in the foundation's records: pictures and their PNG coder.
#include "graphics/install.h"

#include "foundation/png_codec_services.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"
#include "graphics/pictures/png_memory.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_drawing.h"

// Hooks the picture code into three service records of the foundation by plain assignment, so that
// code there can reach PNG coding and picture copying, disposal, reading and drawing through
// function pointers. It must run before those entries are used; running it again stores the same
// pointers.
void InstallGraphics() {
  gPNGCodec.encode = EncodeImagePNG;
  gPNGCodec.decode = DecodeImagePNG;
  gUFOServices.oDuplicateUFO = oDuplicateUFO;
  gUFOServices.oDisposeUFO = oDisposeUFO;
  gUFOTextServices.getInfo = UFOTextInfo;
  gUFOTextServices.writeComponents = oWriteUFOComponents;
  gUFOTextServices.readPicture = PictHandle;
  gUFOTextServices.readMovie = MovieHandle;
  gUFOTextServices.draw = oDrawUFOIntoImage;
  gUFOTextServices.makeFromImage = oMakeImageUFO;
  gUFOTextServices.makeFromBits = oMakeBitsUFO;
}
