// A headless Qt application for the tests that draw through Qt (offscreen platform, started once;
// widgets allowed). Declared here without Qt so that including it stays cheap.
#pragma once

void mEnsureTestApp();
