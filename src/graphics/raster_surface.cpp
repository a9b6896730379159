// The platform's raster services (installed at graphics start-up; none until then).
#include "graphics/raster_surface.h"

oRasterServices gRaster;
