// Advice shown after a message's number where it helps, kept apart from the message itself.
#pragma once

// Advice for the next error or note dialog of code: general string `advice` follows its number.
// Given where it helps (how to open what can be read of a damaged notebook), never with the
// message itself, which other commands raise too; it lasts until a dialog shows it, oDropError,
// or a new oFailedAction.
void oAdviseNextMessage(short code, long advice);
