// The user's text catalogue file ("VandText.cat"), read into the current catalogue before each
// plain-text copy of the equation editor.
#pragma once

// Loads the file when there is one; a damaged file raises 13136 and the current catalogue stays.
void oLoadTextCatalogue();
