// The platform's entries in the records of the layers below: raster, printing, fonts, movies, file
// dialogs.
// Declared with what calls them: native_port.h (graphics start-up) and qt_file_dialogs.h.
#include "graphics/pictures/ufo.h"
#include "graphics/print_backend_services.h"
#include "graphics/ps_services.h"
#include "graphics/raster_services.h"
#include "platform/font_faces.h"
#include "platform/movies/movie_player.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_print.h"
#include "platform/starters_download.h"
#include "platform/surface.h"
#include "shell/file_dialog_services.h"

void mInstallGraphicsServices() {
  gRaster.newSurface = mNewSurface;
  gRaster.newWorld = mNewGWorld;
  gPSServices.findFace = mFindFontFace;
  gPrintBackend.createSession = mPrintCreateSession;
  gPrintBackend.pageSetupDialog = mPrintPageSetupDialog;
  gPrintBackend.printDialog = mPrintDialog;
  gPrintBackend.pageRects = mPrintPageRects;
  gPrintBackend.maxResolution = mPrintMaxResolution;
  gPrintBackend.setResolution = mPrintSetResolution;
  gPrintBackend.documentFormats = mPrintDocumentFormats;
  gPrintBackend.setDocumentFormat = mPrintSetDocumentFormat;
  gPrintBackend.beginDocument = mPrintBeginDocument;
  gPrintBackend.beginPage = mPrintBeginPage;
  gPrintBackend.endPage = mPrintEndPage;
  gPrintBackend.endDocument = mPrintEndDocument;
  gPrintBackend.abortDocument = mPrintAbortDocument;
  gPrintBackend.postScriptData = mPrintPostScriptData;
  mInstallMoviePlayer(oMoviePlayer{mPlayMovie});
}

void mInstallFileDialogs() {
  gFileDialogServices.openDialog = mOpenFileDialog;
  gFileDialogServices.saveDialog = mSaveFileDialog;
  gFileDialogServices.openWithDefault = mOpenWithDefault;
  gFileDialogServices.openUrl = mOpenUrl;
  gFileDialogServices.downloadStarters = mRunStartersDialog;
  gFileDialogServices.colorWheel = mColorWheel;
  gFileDialogServices.postScriptName = mPostScriptName;
  gFileDialogServices.desktopFolder = mDesktopFolder;
}
